/*
 * Answers lookups over one world graph from two structures filled at construction: a handle list
 * scanned for scene paths and a map keyed by GUID. ResolveGUID falls through to the virtual
 * ResolveEntryPoint, so an override of the entry point also changes that fallback. Only a pointer
 * to the graph is kept, so the graph must outlive the resolver.
 */
#include "scenes/WorldGraphResolver.h"

#include <stdexcept>

#include "scenes/SceneManager.h"

namespace tether {

WorldGraphResolver::WorldGraphResolver(const WorldGraph& graph)
    : _graph(&graph), _allHandles(graph.GetAllSceneHandles()) {
    // emplace keeps the first entry and reports false for a repeated GUID, so a duplicate ends
    // construction instead of hiding a handle.
    for (SceneHandle* handle : _allHandles)
        if (!_guids.emplace(handle->GUID(), handle).second)
            throw std::runtime_error("World graph " + graph.GetName() + ": scene handle GUID " + handle->GUID() +
                                     " is used by more than one handle");
}

bool WorldGraphResolver::TryGetHandleFromScenePath(std::string_view scenePath, SceneHandle*& handle) const {
    for (SceneHandle* candidate : _allHandles)
        if (SceneManager::Compare(*candidate, scenePath)) {
            handle = candidate;
            return true;
        }
    handle = nullptr;
    return false;
}

WorldGraphResolver::ResolveResult WorldGraphResolver::ResolveGUID(std::string_view guid) const {
    if (auto it = _guids.find(std::string(guid)); it != _guids.end())
        return ResolveResult::Success(nullptr, it->second, nullptr);
    return ResolveEntryPoint();
}

WorldGraphResolver::ResolveResult WorldGraphResolver::ResolveEntryPoint() const {
    SceneHandlePassage* passage = nullptr;
    // An entry passage without a handle counts as no entry point.
    if (!_graph->TryGetEntryPoint(passage) || !passage->Handle()) return ResolveResult::Fail();
    return ResolveResult::Success(nullptr, passage->Handle(), passage);
}

SceneHandle* WorldGraphResolver::MapByGUID(const SceneHandle* handle) const {
    if (!handle) return nullptr;
    auto it = _guids.find(handle->GUID());
    return it == _guids.end() ? nullptr : it->second;
}

}  // namespace tether
