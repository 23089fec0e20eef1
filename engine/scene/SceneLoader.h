#pragma once
// Loading and unloading scene files: by path or build index, single or additive, immediately or
// over several frames.
//
// A single load unloads every loaded scene (objects marked DontDestroyOnLoad live in the
// persistent scene and survive), makes the new scene active and then builds its objects. An
// additive load adds a scene and leaves the active one as it is. Loaded, unloaded and
// active-scene-changed notifications come from Engine (SceneLoaded, SceneUnloaded,
// ActiveSceneChanged).
//
// Asynchronous operations run one after another, in request order, each over several frames:
// the file is read in one frame, prepared in the next (progress 0.9), and activated in a later
// frame once allowSceneActivation is true. Routines wait for them with `co_await operation`.
//
// A scene file is {"objects": [ object, ... ]} (docs/content.md); its scene is named after the
// file ("scenes/Level1.json" -> "Level1"). Errors in it are logged with the file and the field,
// and the rest of the scene still loads.
#include <string_view>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Engine.h"

namespace tether {

class BuildList;

class SceneLoader {
public:
    // content/build.json of the main asset database; null (logged) when it is missing.
    static const BuildList* GetBuildList();

    // Loads now: when this returns, the scene's objects exist and have woken. Null (logged) when
    // the file is missing or is no scene file. Do not call it from a component of a scene that a
    // single load would unload; use LoadSceneAsync there.
    static Scene* LoadScene(std::string_view path, LoadSceneMode mode = LoadSceneMode::Single);
    static Scene* LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);

    // Starts a load that completes over the next frames; null (logged) when the file is missing.
    static AsyncOperationPtr LoadSceneAsync(std::string_view path, LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperationPtr LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Unloads a loaded scene in a coming frame; null (logged) for the persistent scene or one
    // that is not loaded.
    static AsyncOperationPtr UnloadSceneAsync(Scene& scene);

    // The loaded scenes in load order (the persistent scene is not among them).
    static std::size_t SceneCount();
    static Scene* GetSceneAt(std::size_t index);
    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene& scene);
};

}  // namespace tether
