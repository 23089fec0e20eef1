/*
 * Loads and unloads scenes by the build path of their handles and runs the start-up sequence. The
 * start-up hook calls Init, which keeps the settings, takes the module list, creates the host and
 * runs Startup on it. The host's subscriptions bring engine notifications to OnSceneLoaded, which
 * fires the callbacks queued under a path, and to OnActiveSceneChanged, which drops a handle that
 * no longer fits. When the host is destroyed, Shutdown empties the per-run state and destructs the
 * modules.
 */
#include "scenes/SceneManager.h"

#include <cctype>
#include <utility>

#include "core/Optional.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Startup.h"
#include "engine/scene/SceneLoader.h"
#include "scenes/LinearResolver.h"
#include "scenes/SceneManagerModuleBase.h"
#include "scenes/WorldGraph.h"

namespace tether {

namespace {
const char* const kLoggerName = "SceneManager";
}

// The host's end empties most of this; without a host (the start-up sequence off), loads still
// queue callbacks and Init still keeps the settings.
TETHER_ENGINE_RESET_CLASS(SceneManager) {
    // Cleared without being invoked, so a reset does not run Shutdown.
    SceneManager::Host::_onDestroy.Clear();
    SceneManager::_loadCallbacks.clear();
    SceneManager::_activeHandle = nullptr;
    SceneManager::_modules.clear();
    SceneManager::_settings = nullptr;
}

// --- host -------------------------------------------------------------------------------------

SceneManager::Host& SceneManager::Host::Create() {
    GameObject& object = GameObject::Create("scene_manager_engine");
    auto& host = object.AddComponent<Host>();
    _instance = &host;
    // The host must survive scene loads: its destruction invokes the registered actions, so losing
    // it in a load would run Shutdown in the middle of the run.
    DontDestroyOnLoad(object);
    Engine& engine = Engine::Current();
    host._sceneLoaded = engine.SceneLoaded().SubscribeScoped(&SceneManager::OnSceneLoaded);
    host._activeSceneChanged = engine.ActiveSceneChanged().SubscribeScoped(&SceneManager::OnActiveSceneChanged);
    return host;
}

// The list is class-wide, so registering needs no host. Each action fires once, because the list
// is cleared after it is invoked.
void SceneManager::Host::RegisterOnDestroy(std::function<void()> action) { _onDestroy.Subscribe(std::move(action)); }

RoutineHandle SceneManager::Host::RunRoutine(Routine routine) {
    Host* host = _instance.Get();
    if (!host) {
        SceneManager::Log("A frame routine cannot start: there is no scene_manager_engine (the start-up sequence is off)",
                          kLoggerName, kLoggerName, LogLevel::Error);
        return {};
    }
    return host->StartRoutine(std::move(routine));
}

void SceneManager::Host::OnDestroy() {
    _sceneLoaded.Reset();
    _activeSceneChanged.Reset();
    // Only the current host ends the run. One that a later Create has replaced just drops its own
    // subscriptions.
    if (_instance.Get() != this) return;
    // Cleared before the actions run, so a module that starts a routine from Destruct gets the
    // logged empty handle instead of a routine on a dying host.
    _instance = nullptr;
    _onDestroy.Invoke();
    _onDestroy.Clear();
}

RoutineHandle SceneManagerModuleBase::StartRoutine(Routine routine) { return SceneManager::Host::RunRoutine(std::move(routine)); }

// --- start-up -----------------------------------------------------------------------------------

void SceneManager::Init() {
    _settings = WorldGraphProjectSettings::Get();
    WorldGraphProjectSettings* settings = _settings.Get();
    if (!settings) {
        // Without the settings nothing ever loads a level; say so instead of idling in the boot scene.
        Log::Error(AssetDatabase::Main().DisplayName(std::string("settings/") + WorldGraphProjectSettings::kProjectSettings.name +
                                                     ".json") +
                   ": not found: no " + WorldGraphProjectSettings::StaticType().Name() +
                   " asset in settings/, so the start-up sequence does not run and no level loads");
        return;
    }
    // The settings are already stored here, so Settings() answers even when the sequence is
    // switched off.
    if (!settings->ExecuteInitSequence()) return;

    // Filled before the routine is started, since the first step of Startup calls Init on these
    // modules.
    _modules = settings->GetSceneManagerModules();

    Host::Create();
    Host::RegisterOnDestroy(&SceneManager::Shutdown);
    Host::RunRoutine(Startup());
}

Routine SceneManager::Startup() {
    ExecuteModulesAction([](ISceneManagerModule& m) { m.Init(); });

    std::vector<SceneHandle*> startScenes;
    if (WorldGraph* initGraph = _settings ? _settings->InitGraph() : nullptr) {
        bool entry = true;
        // The temporary sequence owns its resolver and lives until the loop ends, which the
        // iterators need because they hold a plain pointer to it. For a chain A, B, C the list
        // becomes B, C; for A, B and back to A it is just B.
        for (SceneHandle* handle : LinearResolver::CollectScenes(*initGraph, false)) {
            // The chain's entry is the scene the boot already opened.
            if (std::exchange(entry, false)) continue;
            startScenes.push_back(handle);
        }
    }

    // Taken before the start scenes are requested, so the modules are told only of scenes that
    // were loaded ahead of them.
    const std::vector<std::string> initiallyLoaded = GetLoadedScenesPaths();
    ExecuteModulesAction([&](ISceneManagerModule& m) { m.BeforeStartScenesLoad(initiallyLoaded); });
    LoadScenesAdditive(startScenes);
    // Puts the last module step one frame after the load requests rather than in the same frame.
    co_await WaitNextFrame{};
    ExecuteModulesAction([](ISceneManagerModule& m) { m.AfterAllStartScenesLoaded(); });
}

void SceneManager::Shutdown() {
    // The run is over: nothing of it may answer a later run (tests boot many engines).
    const std::vector<Ref<SceneManagerModuleBase>> modules = std::exchange(_modules, {});
    // All of this is emptied before the first Destruct, so a module that asks the manager from
    // there finds no modules, no queued callbacks and no active handle. The settings stay until
    // the class reset.
    _loadCallbacks.clear();
    _activeHandle = nullptr;
    for (const auto& module : modules)
        if (SceneManagerModuleBase* m = module.Get()) m->Destruct();
}

void SceneManager::ExecuteModulesAction(const std::function<void(ISceneManagerModule&)>& action) {
    // An error ends the pass and is passed on; later modules are skipped.
    const std::vector<Ref<SceneManagerModuleBase>> modules = _modules;
    // Runs over a copy, so an action that empties or replaces _modules cannot invalidate the loop.
    // The references are weak: a module destroyed during the pass is skipped.
    for (const auto& module : modules)
        if (SceneManagerModuleBase* m = module.Get()) action(*m);
}

// --- loading ------------------------------------------------------------------------------------

Scene* SceneManager::LoadScene(const SceneHandle& handle, LoadSceneMode loadMode) {
    return SceneLoader::LoadScene(handle.Path(), loadMode);
}

Routine SceneManager::LoadSceneAsync(const SceneHandle& handle, LoadSceneMode loadMode, SceneLoadCallback onLoad) {
    // The routine holds the handle by reference, so the handle must live until this line has run.
    // From here on the copied path is used.
    const std::string key = handle.Path();
    // Queued before the load is requested, so the loaded notification cannot come first and miss
    // it. Requests for the same path share one list and fire together on the next notification for
    // that path.
    if (onLoad) _loadCallbacks[key].push_back(std::move(onLoad));
    if (AsyncOperationPtr operation = SceneLoader::LoadSceneAsync(key, loadMode)) co_await operation;
}

Routine SceneManager::UnloadSceneAsync(Scene& scene) {
    if (AsyncOperationPtr operation = SceneLoader::UnloadSceneAsync(scene)) co_await operation;
}

std::vector<std::string> SceneManager::GetLoadedScenesPaths() {
    std::vector<std::string> paths;
    // An index without a scene is skipped, so the result can be shorter than SceneCount.
    for (std::size_t i = 0; i < SceneLoader::SceneCount(); ++i)
        if (Scene* scene = SceneLoader::GetSceneAt(i)) paths.push_back(scene->GetPath());
    return paths;
}

void SceneManager::LoadScenesAdditive(const std::vector<SceneHandle*>& handles) {
    for (SceneHandle* handle : handles)
        if (handle) LoadScene(*handle, LoadSceneMode::Additive);
}

void SceneManager::OnSceneLoaded(Scene& scene, LoadSceneMode loadMode) {
    // Found by exact path, case included, unlike Compare. Loads made through LoadScene arrive here
    // too and fire callbacks waiting for their path.
    auto it = _loadCallbacks.find(scene.GetPath());
    if (it == _loadCallbacks.end()) return;
    // Taken out first: a callback may request another load of the same path.
    std::vector<SceneLoadCallback> callbacks = std::move(it->second);
    _loadCallbacks.erase(it);
    for (auto& callback : callbacks) callback(scene, loadMode);
}

void SceneManager::OnActiveSceneChanged(Scene* /*previous*/, Scene& next) {
    // SetActiveScene stores its handle before switching, so that handle matches the new scene here
    // and is kept. A switch made elsewhere to a scene with another path clears it, so ActiveHandle
    // does not name a scene that is no longer active.
    if (SceneHandle* handle = _activeHandle.Get(); handle && !Compare(handle->Path(), next.GetPath()))
        _activeHandle = nullptr;
}

// --- queries ------------------------------------------------------------------------------------

bool SceneManager::Compare(std::string_view pathA, std::string_view pathB) {
    if (pathA.size() != pathB.size()) return false;
    // "Scenes/Boot" equals "scenes/boot". The cast matters because tolower is undefined for
    // negative values, which a plain char can hold for bytes above 127.
    for (std::size_t i = 0; i < pathA.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(pathA[i])) != std::tolower(static_cast<unsigned char>(pathB[i])))
            return false;
    return true;
}

bool SceneManager::Compare(const SceneHandle& handle, std::string_view path) {
    // A handle outside the build matches nothing, even when the paths are equal.
    return handle.HasReference() && Compare(handle.Path(), path);
}

void SceneManager::Log(std::string_view message, const Object& sender, LogLevel logLevel) {
    Log(message, sender.GetType().Name(), sender.GetName(), logLevel, &sender);
}

void SceneManager::Log(std::string_view message, std::string_view senderType, std::string_view senderName,
                       LogLevel logLevel, const Object* context) {
    std::string line;
    line.reserve(senderType.size() + senderName.size() + message.size() + 4);
    line.append(senderType).append(" (").append(senderName).append("): ").append(message);
    ::tether::Log::Write(logLevel, line, context);
}

bool SceneManager::SetActiveScene(Scene& scene, SceneHandle* handle) {
    if (GetActiveScene() == &scene) return false;
    _activeHandle = handle;
    return SceneLoader::SetActiveScene(scene);
}

bool SceneManager::SetActiveScene(SceneHandle& handle) {
    Scene* scene = GetSceneFromHandle(handle);
    if (!scene) {
        Log("Scene for handle " + handle.ToString() + " not found!", kLoggerName, kLoggerName, LogLevel::Info);
        return false;
    }
    // The result is dropped on purpose of the return value: true here means the scene was found,
    // also when it was already active and nothing changed.
    SetActiveScene(*scene, &handle);
    return true;
}

Scene* SceneManager::GetActiveScene() { return SceneLoader::GetActiveScene(); }

Scene* SceneManager::GetSceneFromHandle(const SceneHandle& handle) {
    // Exact match, case included; when several loaded scenes share the path, the first in the
    // platform's order wins.
    for (std::size_t i = 0; i < SceneLoader::SceneCount(); ++i)
        if (Scene* scene = SceneLoader::GetSceneAt(i); scene && scene->GetPath() == handle.Path()) return scene;
    return nullptr;
}

TETHER_REGISTER_NAMED(SceneManager::Host, "SceneManager.Engine") {}
TETHER_REGISTER(SceneManagerModuleBase) {}

// When Init returns early, no host exists: loading by handle still works, but RunRoutine logs an
// error and starts nothing.
TETHER_STARTUP_HOOK(C, SceneManagerInit) { SceneManager::Init(); }

}  // namespace tether
