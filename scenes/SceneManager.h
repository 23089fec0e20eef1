#pragma once
// Class-wide scene loading by handle: loads and unloads, callbacks on the completion of one
// particular load, the handle of the scene made active through it, and the start-up sequence
// that loads the start scenes of the start-up graph and drives the modules through their steps.
#include <algorithm>
#include <functional>
#include <map>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLifetime.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "scenes/ISceneManagerModule.h"
#include "scenes/SceneHandle.h"
#include "scenes/SceneManagerModuleBase.h"
#include "scenes/WorldGraphProjectSettings.h"

namespace tether {

class SceneManager {
public:
    using SceneLoadCallback = std::function<void(Scene&, LoadSceneMode)>;
    using SceneUnloadCallback = std::function<void(Scene&)>;

    // The persistent host of the manager's frame routines, registered as "SceneManager.Engine".
    // It also holds the manager's subscriptions to the engine's scene notifications, so they end
    // with the engine's objects.
    class Host final : public Component {
        TETHER_TYPE(Host, Component)

    public:
        // Makes the "scene_manager_engine" object that survives scene loads and hosts the routines.
        static Host& Create();
        static Host* Instance() { return _instance.Get(); }
        static void RegisterOnDestroy(std::function<void()> action);
        // Starts `routine` on the host; an empty handle (logged) when there is no host.
        static RoutineHandle RunRoutine(Routine routine);

        void OnDestroy() override;

    private:
        friend struct ClassWideReset<SceneManager>;
        ScopedSubscription _sceneLoaded;
        ScopedSubscription _activeSceneChanged;
        static inline Ref<Host> _instance;
        static inline CallbackList<> _onDestroy;
    };

    // The start-up hook of stage C.
    static void Init();

    static Scene* LoadScene(const SceneHandle& handle, LoadSceneMode loadMode);
    // Ends when the platform's load has finished; `onLoad` fires from the loaded notification.
    static Routine LoadSceneAsync(const SceneHandle& handle, LoadSceneMode loadMode, SceneLoadCallback onLoad = {});
    static Routine UnloadSceneAsync(Scene& scene);
    // Paths of the loaded scenes in the platform's order.
    static std::vector<std::string> GetLoadedScenesPaths();
    static void LoadScenesAdditive(const std::vector<SceneHandle*>& handles);

    // Equal ignoring case.
    static bool Compare(std::string_view pathA, std::string_view pathB);
    // False for a handle without a build reference.
    static bool Compare(const SceneHandle& handle, std::string_view path);
    static bool Compare(const SceneHandle& handle, const Scene& scene) { return Compare(handle, scene.GetPath()); }

    // The handles whose build path is not among the scenes' paths (exact match), read lazily.
    // `handles` must outlive the view.
    template <std::ranges::viewable_range R>
    static auto Except(R&& handles, std::vector<const Scene*> scenes) {
        return std::views::all(std::forward<R>(handles)) |
               std::views::filter([scenes = std::move(scenes)](const SceneHandle* h) {
                   return std::none_of(scenes.begin(), scenes.end(),
                                       [h](const Scene* s) { return s && s->GetPath() == h->Path(); });
               });
    }
    template <std::ranges::viewable_range R>
    static auto Except(R&& handles, std::vector<std::string> paths) {
        return std::views::all(std::forward<R>(handles)) |
               std::views::filter([paths = std::move(paths)](const SceneHandle* h) {
                   return std::find(paths.begin(), paths.end(), h->Path()) == paths.end();
               });
    }

    // "{type} ({name}): {message}" at `logLevel`, with the sender as context.
    static void Log(std::string_view message, const Object& sender, LogLevel logLevel = LogLevel::Info);
    static void Log(std::string_view message, std::string_view senderType, std::string_view senderName,
                    LogLevel logLevel = LogLevel::Info, const Object* context = nullptr);

    // False, changing nothing, when `scene` already is the active scene.
    static bool SetActiveScene(Scene& scene, SceneHandle* handle);
    // False (logged) when no loaded scene has the handle's path.
    static bool SetActiveScene(SceneHandle& handle);
    static Scene* GetActiveScene();
    static SceneHandle* ActiveHandle() { return _activeHandle.Get(); }
    // Null when no loaded scene has the handle's path.
    static Scene* GetSceneFromHandle(const SceneHandle& handle);

    template <typename T>
    static bool TryGetModule(T*& module) {
        for (const auto& m : _modules)
            if (auto* typed = dynamic_cast<T*>(m.Get())) {
                module = typed;
                return true;
            }
        module = nullptr;
        return false;
    }
    static const std::vector<Ref<SceneManagerModuleBase>>& Modules() { return _modules; }

    static WorldGraphProjectSettings* Settings() { return _settings.Get(); }

private:
    static Routine Startup();
    static void Shutdown();
    static void ExecuteModulesAction(const std::function<void(ISceneManagerModule&)>& action);
    static void OnSceneLoaded(Scene& scene, LoadSceneMode loadMode);
    static void OnActiveSceneChanged(Scene* previous, Scene& next);

    // Class-wide for one engine: emptied when its host goes and again when the engine ends.
    friend struct ClassWideReset<SceneManager>;
    static inline std::map<std::string, std::vector<SceneLoadCallback>, std::less<>> _loadCallbacks;
    static inline Ref<SceneHandle> _activeHandle;
    // Weak: a module asset that goes away is skipped.
    static inline std::vector<Ref<SceneManagerModuleBase>> _modules;
    static inline Ref<WorldGraphProjectSettings> _settings;
};

}  // namespace tether
