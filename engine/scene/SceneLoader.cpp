/*
 * Loads and unloads scenes, either at once or through a queue worked off one step a frame. Both
 * ways check the path, read the document and end in ActivateScene, which builds the objects and
 * announces the scene. The file is read before any scene is touched, so a missing or unreadable
 * one leaves the loaded scenes as they were. Queued requests run strictly in order on a component
 * in the persistent scene, where a single-mode load does not remove it.
 */
#include "engine/scene/SceneLoader.h"

#include <deque>
#include <filesystem>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ObjectTreeReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/BuildList.h"

namespace tether {

namespace {

constexpr const char* kBuildListPath = "build.json";

int BuildIndexOf(const std::string& path) {
    std::error_code ec;
    // Checked first because the build list is optional here: without the file, a scene loaded by
    // path simply gets index -1.
    if (!std::filesystem::is_regular_file(AssetDatabase::Main().Root() / kBuildListPath, ec)) return -1;
    const BuildList* list = SceneLoader::GetBuildList();
    return list ? list->IndexOf(path) : -1;
}

// The path of a scene file that exists, or "" (logged).
std::string CheckedScenePath(std::string_view path) {
    AssetDatabase& assets = AssetDatabase::Main();
    const std::string normal = AssetDatabase::NormalizePath(path);
    std::error_code ec;
    if (normal.empty() || !std::filesystem::is_regular_file(assets.Root() / normal, ec)) {
        Log::Error("Scene \"" + std::string(path) + "\" not found in " + assets.DisplayName(""));
        return {};
    }
    return normal;
}

// Returns an empty string on failure, which both build-index overloads turn into a null result.
std::string PathOfBuildIndex(int buildIndex) {
    const BuildList* list = SceneLoader::GetBuildList();
    if (!list) return {};
    const std::string* path = list->PathAt(buildIndex);
    if (!path) {
        Log::Error("No scene with build index " + std::to_string(buildIndex) + " (the build has " +
                   std::to_string(list->Count()) + ")");
        return {};
    }
    return *path;
}

bool ReadSceneDocument(const std::string& path, nlohmann::json& doc) {
    std::string error;
    if (!AssetDatabase::Main().ReadDocument(path, doc, error)) {
        Log::Error(error);
        return false;
    }
    // Valid JSON can still be an array or a number, and ActivateScene walks the document by key.
    if (!doc.is_object()) {
        Log::Error(AssetDatabase::Main().DisplayName(path) + ": expected a scene {\"objects\": [...]}, got " +
                   DescribeJson(doc));
        return false;
    }
    return true;
}

// Makes the scene and its objects; the caller has checked the document.
Scene& ActivateScene(const std::string& path, const nlohmann::json& doc, LoadSceneMode mode) {
    Engine& engine = Engine::Current();
    AssetDatabase& assets = AssetDatabase::Main();
    // A copy taken before CreateScene, so the new scene is not in it and unloading does not
    // disturb the loop below.
    const std::vector<Scene*> previous = mode == LoadSceneMode::Single ? engine.LoadedScenes() : std::vector<Scene*>{};
    Scene& scene = engine.CreateScene(std::filesystem::path(path).stem().string(), path, BuildIndexOf(path));
    if (mode == LoadSceneMode::Single) {
        // The old scenes go before the new objects wake, so nothing of theirs meets the new ones.
        engine.SetActiveScene(scene);
        for (Scene* old : previous) engine.UnloadSceneNow(*old);
    }

    SerializeContext ctx(assets.DisplayName(path));
    // Construction stays open while the whole tree is read and finished, and closes only after the
    // reader is gone. Listeners are told about the scene last, when its objects exist.
    engine.BeginConstruction();
    {
        ObjectTreeReader reader(ctx, &assets);
        for (const auto& [key, value] : doc.items()) {
            SerializeContext::Scope scope(ctx, key);
            // An unknown key is recorded as an error and the rest of the scene still loads;
            // ctx.LogErrors reports what was collected.
            if (key == "objects") reader.ReadArray(value, &scene, nullptr);
            else ctx.Error("unknown field of a scene");
        }
        reader.Finish();
    }
    engine.EndConstruction();
    ctx.LogErrors();
    engine.NotifySceneLoaded(scene, mode);
    return scene;
}

void Unload(Scene& scene) {
    Engine& engine = Engine::Current();
    // The next active scene is chosen first, so its notification names the scene that was active.
    if (engine.GetActiveScene() == &scene)
        for (Scene* other : engine.LoadedScenes())
            if (other != &scene) {
                engine.SetActiveScene(*other);
                // Stops at the first other scene, after the switch. If there is no other, the
                // active scene is left unchanged here.
                break;
            }
    engine.UnloadSceneNow(scene);
}

// Runs the asynchronous operations from a persistent object, one step a frame.
class SceneOperations final : public Component {
    TETHER_TYPE(SceneOperations, Component)

public:
    // One queued request. An unload uses only `operation`, `unload` and `scene`; a load uses the
    // remaining fields.
    struct Pending {
        AsyncOperationPtr operation;
        bool unload = false;
        std::string path;
        LoadSceneMode mode = LoadSceneMode::Single;
        Ref<Scene> scene;  // unloads
        // 0 reads the document, 1 only reports progress, and 2 waits for permission and then
        // activates.
        int stage = 0;
        nlohmann::json document;
    };

    static SceneOperations& Get() {
        if (!sInstance) {
            // Made in the persistent scene directly: with no scene loaded yet, a plain Create
            // would make an "Untitled" scene to hold it.
            GameObject& host = GameObject::Create("scene_loader", &Engine::Current().PersistentScene());
            sInstance = &host.AddComponent<SceneOperations>();
        }
        return *sInstance.Get();
    }

    AsyncOperationPtr Enqueue(Pending pending) {
        pending.operation = std::make_shared<AsyncOperation>();
        // Kept before the move, since `pending` no longer holds the operation afterwards.
        AsyncOperationPtr op = pending.operation;
        _queue.push_back(std::move(pending));
        return op;
    }

    // Advances only the front request, by one stage per call. A load therefore takes at least
    // three updates: it reads and reports 0.5, reports 0.9, then activates. Requests behind it
    // wait, unloads included.
    void Update() override {
        if (_queue.empty()) return;
        Pending& front = _queue.front();
        if (front.unload) {
            Pending done = TakeFront();
            // The scene may have gone between the request and its turn; the operation still
            // completes, so waiters are not left hanging.
            if (Scene* s = done.scene.Get(); s && s->IsLoaded()) Unload(*s);
            done.operation->Complete();
            return;
        }
        switch (front.stage) {
            case 0:
                if (!ReadSceneDocument(front.path, front.document)) {
                    // The failure is logged; waiters resume and find no scene of that path.
                    TakeFront().operation->Complete();
                    return;
                }
                front.operation->SetProgress(0.5f);
                front.stage = 1;
                return;
            case 1:
                front.operation->SetProgress(0.9f);
                front.stage = 2;
                return;
            default: {
                // A load held back by its caller stays here at 0.9 and keeps everything queued
                // behind it waiting.
                if (!front.operation->allowSceneActivation) return;
                // `front` refers into the queue and is invalid after this line, so the code below
                // uses `done`. Activation can run code that queues more scenes, which then lands
                // behind an already removed entry.
                Pending done = TakeFront();
                ActivateScene(done.path, done.document, done.mode);
                // Completed after activation, so whoever waits on the operation finds the scene's
                // objects in place.
                done.operation->Complete();
                return;
            }
        }
    }

private:
    // Out of the queue before anything runs that may queue more.
    Pending TakeFront() {
        Pending p = std::move(_queue.front());
        _queue.pop_front();
        return p;
    }

    static inline Ref<SceneOperations> sInstance;
    std::deque<Pending> _queue;
};

}  // namespace

TETHER_REGISTER(SceneOperations) {
    // Before every other component, so a completed load is seen by the same frame's updates.
    type.ExecutionOrder(-32000);
}

const BuildList* SceneLoader::GetBuildList() { return AssetDatabase::Main().Load<BuildList>(kBuildListPath); }

Scene* SceneLoader::LoadScene(std::string_view path, LoadSceneMode mode) {
    const std::string checked = CheckedScenePath(path);
    if (checked.empty()) return nullptr;
    nlohmann::json doc;
    // Both failures return before ActivateScene, so a single-mode load that cannot be read does
    // not unload the current scenes.
    if (!ReadSceneDocument(checked, doc)) return nullptr;
    return &ActivateScene(checked, doc, mode);
}

Scene* SceneLoader::LoadScene(int buildIndex, LoadSceneMode mode) {
    const std::string path = PathOfBuildIndex(buildIndex);
    return path.empty() ? nullptr : LoadScene(path, mode);
}

AsyncOperationPtr SceneLoader::LoadSceneAsync(std::string_view path, LoadSceneMode mode) {
    const std::string checked = CheckedScenePath(path);
    // Only a bad path gives a null operation. A file that exists but cannot be parsed fails later,
    // in Update, and its operation completes normally.
    if (checked.empty()) return nullptr;
    SceneOperations::Pending pending;
    pending.path = checked;
    pending.mode = mode;
    return SceneOperations::Get().Enqueue(std::move(pending));
}

AsyncOperationPtr SceneLoader::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    const std::string path = PathOfBuildIndex(buildIndex);
    return path.empty() ? nullptr : LoadSceneAsync(path, mode);
}

AsyncOperationPtr SceneLoader::UnloadSceneAsync(Scene& scene) {
    Engine& engine = Engine::Current();
    // The persistent scene is refused because it hosts the component that runs this queue.
    if (&scene == &engine.PersistentScene() || !scene.IsLoaded()) {
        Log::Error("UnloadSceneAsync: scene \"" + scene.GetName() + "\" is not a loaded scene");
        return nullptr;
    }
    SceneOperations::Pending pending;
    pending.unload = true;
    // Held as a Ref and looked up again when its turn comes, because the unload runs in a later
    // Update.
    pending.scene = &scene;
    return SceneOperations::Get().Enqueue(std::move(pending));
}

std::size_t SceneLoader::SceneCount() { return Engine::Current().LoadedScenes().size(); }

Scene* SceneLoader::GetSceneAt(std::size_t index) {
    const auto& scenes = Engine::Current().LoadedScenes();
    // An index past the end gives null, so callers can walk upward until they get one.
    return index < scenes.size() ? scenes[index] : nullptr;
}

Scene* SceneLoader::GetActiveScene() { return Engine::Current().GetActiveScene(); }

bool SceneLoader::SetActiveScene(Scene& scene) { return Engine::Current().SetActiveScene(scene); }

}  // namespace tether
