#pragma once
// Navigation questions over one world graph: the entry scene, the scene after or before a given
// one, the handle with an identity, the handle of a loaded scene path. A resolver takes the
// graph's handles at construction and does not see later edits of the graph.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scenes/WorldGraph.h"

namespace tether {

class WorldGraphResolver {
public:
    struct ResolveResult {
        bool status = false;
        SceneHandlePassage* ownPassage = nullptr;
        SceneHandle* connectedHandle = nullptr;
        SceneHandlePassage* connectedPassage = nullptr;

        static ResolveResult Fail() { return {}; }
        static ResolveResult Success(SceneHandlePassage* own, SceneHandle* connected, SceneHandlePassage* connectedPassage) {
            return {true, own, connected, connectedPassage};
        }
        explicit operator bool() const { return status; }
    };

    // Throws std::runtime_error when two handles of the graph share a GUID.
    explicit WorldGraphResolver(const WorldGraph& graph);
    virtual ~WorldGraphResolver() = default;
    WorldGraphResolver(const WorldGraphResolver&) = delete;
    WorldGraphResolver& operator=(const WorldGraphResolver&) = delete;

    const WorldGraph& Graph() const { return *_graph; }
    const std::vector<SceneHandle*>& AllSceneHandles() const { return _allHandles; }

    // The first handle with a build reference whose path equals `scenePath` ignoring case.
    bool TryGetHandleFromScenePath(std::string_view scenePath, SceneHandle*& handle) const;
    // The handle with this GUID, else the entry point (an unknown or empty identity falls back
    // to the entry level).
    ResolveResult ResolveGUID(std::string_view guid) const;
    virtual ResolveResult ResolveNext(const SceneHandle* startFrom) const = 0;
    virtual ResolveResult ResolvePrevious(const SceneHandle* startFrom) const = 0;
    virtual ResolveResult ResolveEntryPoint() const;

protected:
    // The graph's own handle with the same GUID as `handle` (an equal asset that is not the same
    // object is found too), or null.
    SceneHandle* MapByGUID(const SceneHandle* handle) const;

private:
    const WorldGraph* _graph;
    std::vector<SceneHandle*> _allHandles;
    std::unordered_map<std::string, SceneHandle*> _guids;
};

}  // namespace tether
