#pragma once
// The "WorldGraph" settings: whether the scene start-up sequence runs, its start-up graph, and
// the level-progression managers that serve as the scene manager's modules.
#include <vector>

#include "core/ProjectSettingsAsset.h"
#include "scenes/WorldGraph.h"

namespace tether {

class WorldGraph;
class WorldGraphManager;
class ISceneManagerModule;
class SceneManagerModuleBase;

class WorldGraphProjectSettings final : public ProjectSettingsAsset<WorldGraphProjectSettings> {
    TETHER_TYPE(WorldGraphProjectSettings, ProjectSettingsAsset<WorldGraphProjectSettings>)

public:
    static constexpr ProjectSettingsAttribute kProjectSettings{"WorldGraph"};

    WorldGraphProjectSettings() = default;

    bool ExecuteInitSequence() const { return _executeInitSequence; }
    WorldGraph* InitGraph() const { return _initGraph.Get(); }
    bool UseGraphs() const { return _useGraphManagers; }
    // The level-progression managers among the modules.
    std::vector<WorldGraphManager*> Managers() const;
    // The modules in authored order; empty references are left out.
    std::vector<Ref<SceneManagerModuleBase>> GetSceneManagerModules() const;

    // For settings made in code.
    void SetExecuteInitSequence(bool value) { _executeInitSequence = value; }
    void SetInitGraph(WorldGraph* graph) { _initGraph = graph; }
    void SetUseGraphs(bool value) { _useGraphManagers = value; }
    void SetManagers(std::vector<Ref<SceneManagerModuleBase>> managers) { _managers = std::move(managers); }

private:
    bool _executeInitSequence = false;
    Ref<WorldGraph> _initGraph;
    bool _useGraphManagers = false;
    // Any module kind may be configured; this program has only WorldGraphManager.
    std::vector<Ref<SceneManagerModuleBase>> _managers;
};

}  // namespace tether
