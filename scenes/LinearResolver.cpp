/*
 * Walks a world graph as one chain by following only the first connection of each scene. Stepping
 * forward calls ResolveNext, starting at the entry point, and ResolvePrevious finds a predecessor
 * by running that same walk and remembering the scene before. The walk ends at a dead end, at a
 * loop that misses the entry or, unless infinite, on coming back to the entry.
 */
#include "scenes/LinearResolver.h"

#include "engine/core/Log.h"

namespace tether {

LinearResolver::SceneSequence::iterator::iterator(const LinearResolver* resolver, bool infinite)
    : _resolver(resolver), _infinite(infinite) {
    const ResolveResult entry = resolver->ResolveEntryPoint();
    if (!entry) return;
    _entry = entry.connectedHandle;
    _current = _entry;
}

LinearResolver::SceneSequence::iterator& LinearResolver::SceneSequence::iterator::operator++() {
    if (!_current) return *this;
    const ResolveResult r = _resolver->ResolveNext(_current);
    SceneHandle* next = r ? r.connectedHandle : nullptr;
    if (next && next == _entry) {
        // A new lap starts here; with the old marks kept, the second scene of the next lap would
        // be taken for a loop that misses the entry.
        _visited.clear();
        if (!_infinite) next = nullptr;
    } else if (next) {
        // Marked before the test, so a scene linked to itself is caught too. In the chain A, B, C,
        // B the step from C finds B marked and ends the walk.
        _visited.insert(_current);
        if (_visited.contains(next)) {
            Log::Error("World graph " + _resolver->Graph().GetName() + ": the chain of first connections returns to " +
                           next->ToString() + " without passing through the entry scene; the walk ends there",
                       &_resolver->Graph());
            next = nullptr;
        }
    }
    _current = next;
    return *this;
}

WorldGraphResolver::ResolveResult LinearResolver::ResolveNext(const SceneHandle* startFrom) const {
    const SceneHandle* start = MapByGUID(startFrom);
    if (!start) return ResolveResult::Fail();
    const WorldGraph::Node* node = Graph().FindNode(start);
    if (!node || node->ConnectionsCount() == 0) return ResolveResult::Fail();
    const WorldGraph::Connection& c = (*node)[0];
    if (!c.ToHandle()) return ResolveResult::Fail();
    return ResolveResult::Success(c.From(), c.ToHandle(), c.To());
}

WorldGraphResolver::ResolveResult LinearResolver::ResolvePrevious(const SceneHandle* startFrom) const {
    const SceneHandle* start = MapByGUID(startFrom);
    if (!start || !Graph().ContainsNode(start)) return ResolveResult::Fail();
    const ResolveResult entry = ResolveEntryPoint();
    SceneHandle* previous = nullptr;
    // The endless walk lets the entry have a predecessor: in the loop A, B, C, A the first A has
    // no previous, and the second returns C.
    for (SceneHandle* current : CollectScenes(true)) {
        if (current == start && previous) {
            const WorldGraph::Node* node = Graph().FindNode(previous);
            if (node && node->ConnectionsCount() > 0) {
                const WorldGraph::Connection& c = (*node)[0];
                // The connection is used backwards, so its To and From sides swap places compared
                // with ResolveNext.
                return ResolveResult::Success(c.To(), previous, c.From());
            }
        }
        // Back at the entry after a full lap: a scene not met on the way is not on the chain,
        // and the endless walk would never answer.
        if (previous && current == entry.connectedHandle && current != start) break;
        previous = current;
    }
    return ResolveResult::Fail();
}

LinearResolver::SceneSequence LinearResolver::CollectScenes(const WorldGraph& graph, bool allowInfiniteCollection) {
    auto resolver = std::make_shared<const LinearResolver>(graph);
    // Taken before the move below, which empties the shared pointer.
    const LinearResolver* raw = resolver.get();
    return {std::move(resolver), raw, allowInfiniteCollection};
}

}  // namespace tether
