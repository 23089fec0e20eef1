/*
 * Runs level progression: the slots Level() and Environment() hold the scenes, a selector supplies
 * the graph, and one coroutine does the loading. Init picks the selector, and the later start-up
 * steps do nothing without it. LoadLevel starts LoadRoutine, which unloads both slots, then loads
 * the environment if there is one, then the level; the two load callbacks fill the slots and make
 * the manager current. Slots, current manager and loading operation are shared between managers.
 * CompleteLevel stores progress without loading, and navigation starts from the handle in the
 * level slot.
 */
#include "scenes/WorldGraphManager.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/reflect/Serializer.h"
#include "scenes/SceneManager.h"
#include "scenes/WorldGraphProjectSettings.h"

namespace tether {

// --- workflows ----------------------------------------------------------------------------------

WorldGraphManager::SceneWorkflow& WorldGraphManager::Level() {
    static SceneWorkflow level;
    return level;
}

WorldGraphManager::SceneWorkflow& WorldGraphManager::Environment() {
    static SceneWorkflow environment;
    return environment;
}

// Destruct empties the slots when a run that booted the graphs ends; this also covers a run
// that never booted them, and every listener.
TETHER_ENGINE_RESET_CLASS(WorldGraphManager) {
    for (WorldGraphManager::SceneWorkflow* workflow : {&WorldGraphManager::Level(), &WorldGraphManager::Environment()}) {
        workflow->BeforeLoad.Clear();
        workflow->AfterLoad.Clear();
        workflow->Clear();
    }
    WorldGraphManager::BeforeLevelCompletion.Clear();
    WorldGraphManager::AfterLevelCompletion.Clear();
    WorldGraphManager::BeforeLevelReload.Clear();
    WorldGraphManager::_loadingOperation = {};
    WorldGraphManager::_levelArrived = false;
    WorldGraphManager::_currentManager = nullptr;
}

// The slot is switched over before the listeners run, so inside BeforeLoad Loaded() is already
// false and Handle is the incoming one.
void WorldGraphManager::SceneWorkflow::BeforeLoadStep(WorldGraphManager& manager, SceneHandle& handle) {
    Handle = &handle;
    Loading = true;
    Scene = nullptr;
    BeforeLoad.Invoke(manager, &handle);
}

// Loading is cleared and Scene set before the callbacks, so a listener that asks Loaded(), as the
// level button does, already gets true.
void WorldGraphManager::SceneWorkflow::AfterLoadStep(WorldGraphManager& manager, ::tether::Scene& scene) {
    Loading = false;
    Scene = &scene;
    AfterLoad.Invoke(manager, Handle.Get(), &scene);
}

bool WorldGraphManager::SceneWorkflow::TrySetActive() {
    if (!Loaded()) return false;
    SceneManager::SetActiveScene(*Scene.Get(), Handle.Get());
    return true;
}

void WorldGraphManager::SceneWorkflow::Clear() {
    Handle = nullptr;
    Scene = nullptr;
    Loading = false;
}

// --- module steps -------------------------------------------------------------------------------

bool WorldGraphManager::InUse() const {
    const WorldGraphProjectSettings* settings = SceneManager::Settings();
    return settings && settings->UseGraphs() && _selector;
}

// A custom selector wins and is merely pointed to. The default one is owned by _defaultSelector,
// and that is the case that needs _worldGraph.
void WorldGraphManager::Init() {
    const WorldGraphProjectSettings* settings = SceneManager::Settings();
    if (!settings || !settings->UseGraphs()) return;
    if (WorldGraphSelector* custom = _customGraphSelector.Get()) {
        _selector = custom;
    } else {
        if (!_worldGraph) throw std::runtime_error("Graph not assigned!.");
        _defaultSelector = std::make_unique<DefaultWorldGraphSelector>();
        _selector = _defaultSelector.get();
    }
    _selector->Init(*this);
}

void WorldGraphManager::BeforeStartScenesLoad(const std::vector<std::string>& initiallyLoadedScenesPaths) {
    if (!InUse()) return;
    // Cleared first, so that no match leaves no entry level. The first path that resolves wins: of
    // A, B and C with B and C in the graph, B is taken. Nothing is loaded here.
    _entryLevel = nullptr;
    for (const std::string& path : initiallyLoadedScenesPaths) {
        SceneHandle* found = nullptr;
        if (CurrentResolver()->TryGetHandleFromScenePath(path, found)) {
            _entryLevel = found;
            SceneManager::Log("Entry level found: \"" + path + "\"", *this);
            return;
        }
    }
}

void WorldGraphManager::AfterAllStartScenesLoaded() {
    // The saved level replaces the entry level found among the start scenes; a GUID that does not
    // resolve leaves that one in place and loads nothing.
    if (!InUse() || !_loadFromSave) return;
    const auto r = CurrentResolver()->ResolveGUID(_references.NextLevelGUID.Value());
    if (!r) return;
    _entryLevel = r.connectedHandle;
    LoadLevel(*r.connectedHandle);
}

void WorldGraphManager::Destruct() {
    // The end of the run: the class-wide state belongs to it.
    Level().Clear();
    Environment().Clear();
    _currentManager = nullptr;
    // Stopped before the handle is dropped: once it is overwritten, nothing here could stop a
    // LoadRoutine that still works on this manager.
    _loadingOperation.Stop();
    _loadingOperation = {};
}

// --- loading ------------------------------------------------------------------------------------

bool WorldGraphManager::LoadLevel(SceneHandle& levelHandle) {
    // Class-wide: while any manager loads, none starts another load.
    if (_loadingOperation.IsRunning()) {
        SceneManager::Log("Level " + levelHandle.Path() + " cannot be loaded, due to another loading operation", *this);
        return false;
    }
    if (!SceneManager::Host::Instance()) {
        SceneManager::Log("Level " + levelHandle.Path() + " cannot be loaded: there is no scene_manager_engine", *this,
                          LogLevel::Error);
        return false;
    }
    // Reset before the routine starts: the flag is still true from an earlier load, and
    // IsLevelPending would report false while this one runs.
    _levelArrived = false;
    _loadingOperation = SceneManager::Host::RunRoutine(LoadRoutine(&levelHandle));
    return true;
}

// The coroutine holds a reference of its own to the handle, since UnloadRoutine empties the slot
// the handle came from in a reload.
Routine WorldGraphManager::LoadRoutine(Ref<SceneHandle> levelHandle) {
    co_await UnloadRoutine();
    SceneHandle* level = levelHandle.Get();
    if (!level) co_return;
    // A restart resumes the level being loaded.
    _references.NextLevelGUID.SetValue(level->GUID());
    if (SceneHandle* environment = level->Environment()) {
        Environment().BeforeLoadStep(*this, *environment);
        co_await SceneManager::LoadSceneAsync(*environment, LoadSceneMode::Additive,
                                              [this](::tether::Scene& s, LoadSceneMode m) { OnEnvironmentLoad(s, m); });
    }
    Level().BeforeLoadStep(*this, *level);
    co_await SceneManager::LoadSceneAsync(*level, LoadSceneMode::Additive,
                                          [this](::tether::Scene& s, LoadSceneMode m) { OnLevelLoad(s, m); });
    _loadingOperation = {};
}

// A slot keeps its scene until the unload has finished, so Loaded() can still be true meanwhile;
// IsLevelPending covers that gap. Scenes that neither slot holds stay loaded. At the end no
// manager is current, and the Try functions throw until the next arrival.
Routine WorldGraphManager::UnloadRoutine() {
    for (SceneWorkflow* workflow : {&Level(), &Environment()}) {
        if (::tether::Scene* scene = workflow->Scene.Get()) {
            co_await SceneManager::UnloadSceneAsync(*scene);
            workflow->Handle = nullptr;
            workflow->Scene = nullptr;
        }
    }
    _currentManager = nullptr;
}

void WorldGraphManager::OnEnvironmentLoad(::tether::Scene& scene, LoadSceneMode) {
    _currentManager = this;
    Environment().AfterLoadStep(*this, scene);
}

void WorldGraphManager::OnLevelLoad(::tether::Scene& scene, LoadSceneMode) {
    // Set before the callbacks run: a level button refreshes in AfterLoad and would stay disabled
    // if IsLevelPending were still true.
    _levelArrived = true;
    _currentManager = this;
    // The number shown is the count of completions so far.
    _references.CurrentLevelNumber.SetValue(_references.CompletedLevelsCount.Value());
    Level().AfterLoadStep(*this, scene);
    // The environment's scene is preferred as the active one. For a level without an environment
    // that slot does not count as loaded, so the level's own scene is used.
    if (!Environment().TrySetActive()) Level().TrySetActive();
}

// --- navigation ---------------------------------------------------------------------------------

const WorldGraphResolver* WorldGraphManager::CurrentResolver() const {
    const auto* context = _selector ? _selector->CurrentContext() : nullptr;
    return context ? context->resolver.get() : nullptr;
}

const WorldGraph* WorldGraphManager::CurrentGraph() const {
    const auto* context = _selector ? _selector->CurrentContext() : nullptr;
    return context ? context->graph : nullptr;
}

bool WorldGraphManager::TryGetNextLevel(SceneHandle*& level) const {
    const WorldGraphResolver* resolver = CurrentResolver();
    // Starts from the level in the slot, not from the stored NextLevelGUID. Without a resolver the
    // search fails, and a failure sets level to null.
    const auto r = resolver ? resolver->ResolveNext(Level().Handle.Get()) : WorldGraphResolver::ResolveResult::Fail();
    level = r ? r.connectedHandle : nullptr;
    return r.status;
}

bool WorldGraphManager::TryGetPreviousLevel(SceneHandle*& level) const {
    const WorldGraphResolver* resolver = CurrentResolver();
    const auto r = resolver ? resolver->ResolvePrevious(Level().Handle.Get()) : WorldGraphResolver::ResolveResult::Fail();
    level = r ? r.connectedHandle : nullptr;
    return r.status;
}

void WorldGraphManager::LoadNextLevel() {
    SceneHandle* next = nullptr;
    if (TryGetNextLevel(next)) LoadLevel(*next);
    else SceneManager::Log("Next level not found", *this);
}

void WorldGraphManager::LoadPreviousLevel() {
    SceneHandle* previous = nullptr;
    if (TryGetPreviousLevel(previous)) LoadLevel(*previous);
    else SceneManager::Log("Previous level not found", *this);
}

void WorldGraphManager::ReloadLevel() {
    if (!Level().Loaded()) return;
    SceneHandle* handle = Level().Handle.Get();
    BeforeLevelReload.Invoke(*this, handle, Level().Scene.Get());
    LoadLevel(*handle);
}

// Listeners before completion run ahead of the stored progress, those after it follow it. For a
// level loaded at a count of 3, completing stores 4, while CurrentLevelNumber stays 3 until
// OnLevelLoad copies the count for the next level. With no next level an empty GUID is stored.
void WorldGraphManager::CompleteLevel() {
    SceneHandle* handle = Level().Handle.Get();
    BeforeLevelCompletion.Invoke(*this, handle, Level().Scene.Get());
    SceneHandle* next = nullptr;
    const std::string nextGUID = TryGetNextLevel(next) ? next->GUID() : std::string();
    _references.CompletedLevelsCount.SetValue(_references.CompletedLevelsCount.Value() + 1);
    _references.NextLevelGUID.SetValue(nextGUID);
    AfterLevelCompletion.Invoke(*this, handle, Level().Scene.Get());
}

std::vector<WorldGraph*> WorldGraphManager::GetUsedGraphs() const {
    std::vector<WorldGraph*> graphs;
    if (WorldGraph* own = _worldGraph.Get()) graphs.push_back(own);
    if (const WorldGraphSelector* custom = _customGraphSelector.Get())
        for (WorldGraph* g : custom->GetAdditionalGraphs()) graphs.push_back(g);
    return graphs;
}

WorldGraphManager& WorldGraphManager::CurrentManagerWithException() {
    if (WorldGraphManager* manager = _currentManager.Get()) return *manager;
    throw std::runtime_error(
        "No WorldGraphManager instance is active. Managers should be defined in project settings. Alos current manager "
        "may be null in between scenes loading/unloading operations");
}

void DefaultWorldGraphSelector::Init() {
    // With no manager, or a manager without a graph, the context is dropped rather than left on an
    // earlier graph.
    WorldGraph* graph = GraphManager() ? GraphManager()->DefaultGraph() : nullptr;
    _context = graph ? std::make_unique<GraphContext>(*graph) : nullptr;
}

TETHER_REGISTER_NAMED(WorldGraphManager::References, "WorldGraphManager.References") {
    type.Field("nextLevelGUID", &WorldGraphManager::References::NextLevelGUID);
    type.Field("completedLevelsCount", &WorldGraphManager::References::CompletedLevelsCount);
    type.Field("currentLevelNumber", &WorldGraphManager::References::CurrentLevelNumber);
}

// The selector in use is not among the fields: Init chooses it again from the graph and custom
// selector registered here.
TETHER_REGISTER(WorldGraphManager) {
    type.Field("worldGraph", &WorldGraphManager::_worldGraph);
    type.Field("customGraphSelector", &WorldGraphManager::_customGraphSelector);
    type.Field("loadFromSave", &WorldGraphManager::_loadFromSave);
    type.Field("references", &WorldGraphManager::_references);
    type.Field("entryLevel", &WorldGraphManager::_entryLevel);
}

TETHER_REGISTER(WorldGraphSelector) {}
TETHER_REGISTER(DefaultWorldGraphSelector) {}

}  // namespace tether
