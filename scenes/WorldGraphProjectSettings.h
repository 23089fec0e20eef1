#pragma once
// The "WorldGraph" settings: whether the scene start-up sequence runs, its start-up graph, and
// the level-progression managers that serve as the scene manager's modules.
#include <vector>

#include "core/ProjectSettingsAsset.h"

namespace tether {

class WorldGraph;
class WorldGraphManager;
class ISceneManagerModule;

class WorldGraphProjectSettings final : public ProjectSettingsAsset<WorldGraphProjectSettings> {
    TETHER_TYPE(WorldGraphProjectSettings, ProjectSettingsAsset<WorldGraphProjectSettings>)

public:
    static constexpr ProjectSettingsAttribute kProjectSettings{"WorldGraph"};

    WorldGraphProjectSettings() = default;

    bool ExecuteInitSequence() const { return _executeInitSequence; }
    WorldGraph* InitGraph() const { return _initGraph.Get(); }
    bool UseGraphs() const { return _useGraphManagers; }
    const std::vector<Ref<WorldGraphManager>>& Managers() const { return _managers; }
    // The managers as modules, in authored order; empty references are left out.
    std::vector<ISceneManagerModule*> GetSceneManagerModules() const;

    // For settings made in code.
    void SetExecuteInitSequence(bool value) { _executeInitSequence = value; }
    void SetInitGraph(WorldGraph* graph) { _initGraph = graph; }
    void SetUseGraphs(bool value) { _useGraphManagers = value; }
    void SetManagers(std::vector<Ref<WorldGraphManager>> managers) { _managers = std::move(managers); }

private:
    bool _executeInitSequence = false;
    Ref<WorldGraph> _initGraph;
    bool _useGraphManagers = false;
    std::vector<Ref<WorldGraphManager>> _managers;
};

}  // namespace tether
