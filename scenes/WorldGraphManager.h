#pragma once
// The level-progression manager: a scene-manager module that knows the sequence of levels
// through a world graph, loads one level at a time together with its environment scene,
// completes, reloads and advances levels, keeps the progress in data-model values and announces
// every step through class-wide callbacks.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Optional.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLifetime.h"
#include "engine/core/Routine.h"
#include "mvvm/ValueProvider.h"
#include "scenes/SceneManagerModuleBase.h"
#include "scenes/WorldGraphSelector.h"

namespace tether {

class Scene;

class WorldGraphManager final : public SceneManagerModuleBase {
    TETHER_TYPE(WorldGraphManager, SceneManagerModuleBase)

public:
    // (manager, handle) before a load; (manager, handle, scene) after it and around completion
    // and reload. The scene may be null.
    using HandleEventCallback = std::function<void(WorldGraphManager&, SceneHandle*)>;
    using HandleAndSceneEventCallback = std::function<void(WorldGraphManager&, SceneHandle*, Scene*)>;
    using EventCallback = std::function<void(WorldGraphManager&)>;
    using SceneEventCallback = std::function<void(WorldGraphManager&, Scene*)>;
    using HandleEventList = CallbackList<WorldGraphManager&, SceneHandle*>;
    using HandleAndSceneEventList = CallbackList<WorldGraphManager&, SceneHandle*, Scene*>;

    // The progress values, each a literal or a bound data-model property.
    struct References {
        TETHER_VALUE_TYPE(References)
    public:
        ValueProvider<std::string> NextLevelGUID{std::string()};
        ValueProvider<int> CompletedLevelsCount{0};
        ValueProvider<int> CurrentLevelNumber{0};
    };

    // One of the two scene slots: the level and its environment.
    class SceneWorkflow {
    public:
        HandleEventList BeforeLoad;
        HandleAndSceneEventList AfterLoad;
        bool Loading = false;
        Ref<::tether::Scene> Scene;
        Ref<SceneHandle> Handle;

        bool Loaded() const { return Handle && Scene && !Loading; }

    private:
        friend class WorldGraphManager;
        friend struct ClassWideReset<WorldGraphManager>;
        void BeforeLoadStep(WorldGraphManager& manager, SceneHandle& handle);
        void AfterLoadStep(WorldGraphManager& manager, ::tether::Scene& scene);
        bool TrySetActive();
        void Clear();
    };

    WorldGraphManager() = default;

    // Module steps.
    void Init() override;
    void BeforeStartScenesLoad(const std::vector<std::string>& initiallyLoadedScenesPaths) override;
    void AfterAllStartScenesLoaded() override;
    void Destruct() override;

    // False (logged) while any manager is loading.
    bool LoadLevel(SceneHandle& levelHandle);
    bool TryGetNextLevel(SceneHandle*& level) const;
    bool TryGetPreviousLevel(SceneHandle*& level) const;
    void LoadNextLevel();
    void LoadPreviousLevel();
    void ReloadLevel();
    // Stores the progress; loads nothing.
    void CompleteLevel();

    WorldGraph* DefaultGraph() const { return _worldGraph.Get(); }
    WorldGraphSelector* GraphSelector() const { return _selector; }
    const WorldGraphResolver* CurrentResolver() const;
    const WorldGraph* CurrentGraph() const;
    References& Data() { return _references; }
    SceneHandle* EntryLevel() const { return _entryLevel.Get(); }
    bool LoadFromSave() const { return _loadFromSave; }
    std::vector<WorldGraph*> GetUsedGraphs() const;

    // For managers made in code.
    void SetWorldGraph(WorldGraph* graph) { _worldGraph = graph; }
    void SetCustomGraphSelector(WorldGraphSelector* selector) { _customGraphSelector = selector; }
    void SetLoadFromSave(bool value) { _loadFromSave = value; }

    // Class-wide state, one for the whole run.
    static inline HandleAndSceneEventList BeforeLevelCompletion;
    static inline HandleAndSceneEventList AfterLevelCompletion;
    static inline HandleAndSceneEventList BeforeLevelReload;
    static SceneWorkflow& Level();
    static SceneWorkflow& Environment();
    // The manager whose scene arrived last; null between an unload and the next arrival.
    static WorldGraphManager* CurrentManager() { return _currentManager.Get(); }
    // CurrentManager, or an error when there is none.
    static WorldGraphManager& CurrentManagerWithException();
    static bool IsLoading() { return _loadingOperation.IsRunning(); }
    // From LoadLevel until that load's level scene has arrived (the routine ends a little later).
    static bool IsLevelPending() { return IsLoading() && !_levelArrived; }

    // For callers that hold no manager; each throws when no manager is current.
    static void TryLoadNextLevel() { CurrentManagerWithException().LoadNextLevel(); }
    static void TryLoadPreviousLevel() { CurrentManagerWithException().LoadPreviousLevel(); }
    static void TryReloadLevel() { CurrentManagerWithException().ReloadLevel(); }
    static void TryCompleteLevel() { CurrentManagerWithException().CompleteLevel(); }

    std::string ToString() const { return GetName(); }

private:
    bool InUse() const;
    Routine LoadRoutine(Ref<SceneHandle> levelHandle);
    static Routine UnloadRoutine();
    void OnEnvironmentLoad(::tether::Scene& scene, LoadSceneMode loadMode);
    void OnLevelLoad(::tether::Scene& scene, LoadSceneMode loadMode);

    Ref<WorldGraph> _worldGraph;
    Ref<WorldGraphSelector> _customGraphSelector;
    bool _loadFromSave = false;
    References _references;
    Ref<SceneHandle> _entryLevel;

    WorldGraphSelector* _selector = nullptr;
    std::unique_ptr<DefaultWorldGraphSelector> _defaultSelector;

    friend struct ClassWideReset<WorldGraphManager>;
    static inline RoutineHandle _loadingOperation;
    static inline bool _levelArrived = false;
    static inline Ref<WorldGraphManager> _currentManager;
};

}  // namespace tether
