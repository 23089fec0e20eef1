#pragma once
// The engine: owner of scenes, scene objects and components, and the frame loop.
//
// One frame (Tick):
//   1. time advances (scaled by the time scale, or by the fixed frame time in fixed mode);
//   2. FrameStarted: the platform samples input;
//   3. Start of components enabled since the last frame;
//   4. physics steps while the accumulator holds a whole step (at most MaxStepsPerFrame):
//      FixedUpdate, then PhysicsStep (the physics layer simulates and reports contacts),
//      then routines waiting for a physics step;
//   5. Start of components enabled during the physics steps; Update;
//   6. routines waiting for a frame, seconds, a condition, a routine or an operation;
//   7. LateUpdate; then Rendering (the renderer draws);
//   8. routines waiting for the end of the frame; deferred destruction.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace tether {

class Component;
class GameObject;
class Transform;

enum class LoadSceneMode { Single, Additive };

class Engine {
public:
    // Makes this the current engine and resets Time. Only one exists at a time.
    Engine();
    Engine(const Engine&) = delete;
    // Destroys every object (their OnDisable and OnDestroy run) and every scene, then empties
    // every class-wide registry (EngineLifetime), so the next Engine starts from nothing.
    ~Engine();

    static Engine& Current();
    static Engine* TryCurrent();

    // Runs one frame; realDeltaSeconds is ignored in fixed-frame-time mode.
    void Tick(float realDeltaSeconds = 0.0f);

    // Points of the frame where later layers hook in.
    CallbackSink<>& FrameStarted() { return _frameStarted; }
    // Argument: the step length in seconds.
    CallbackSink<float>& PhysicsStep() { return _physicsStep; }
    CallbackSink<>& Rendering() { return _rendering; }
    CallbackSink<>& FrameEnded() { return _frameEnded; }

    // Scenes. The first scene made becomes the active one; new objects go into the active scene.
    Scene& CreateScene(std::string name, std::string path = "", int buildIndex = -1);
    Scene* GetActiveScene() const { return _activeScene; }
    bool SetActiveScene(Scene& scene);
    // The loaded scenes in load order, without the persistent scene.
    const std::vector<Scene*>& LoadedScenes() const { return _sceneOrder; }
    Scene* FindSceneByPath(std::string_view path) const;
    Scene* FindSceneByName(std::string_view name) const;
    // Objects that survive scene loads live here.
    Scene& PersistentScene();
    void DontDestroyOnLoad(GameObject& object);
    // Moves a root object (with its subtree) to another scene.
    void MoveGameObjectToScene(GameObject& object, Scene& scene);
    // Destroys a scene and its objects now. Another loaded scene becomes active if needed.
    void UnloadSceneNow(Scene& scene);
    // Marks a made scene as loaded and tells the sceneLoaded subscribers.
    void NotifySceneLoaded(Scene& scene, LoadSceneMode mode);

    CallbackSink<Scene&, LoadSceneMode>& SceneLoaded() { return _sceneLoaded; }
    CallbackSink<Scene&>& SceneUnloaded() { return _sceneUnloaded; }
    // (previous active scene or null, new active scene)
    CallbackSink<Scene*, Scene&>& ActiveSceneChanged() { return _activeSceneChanged; }

    // Destruction. Destroy takes effect at the end of the frame; until then the object still
    // exists and IsDestroying() is true. DestroyImmediate is for tests and editors.
    void Destroy(Object& object);
    void DestroyImmediate(Object& object);
    // Runs the destruction requested so far (the loop does this at the end of every frame).
    void FlushDestroyed();

    // Takes ownership of a non-scene object made at run time (a cloned asset); Destroy frees it.
    Object& Adopt(std::unique_ptr<Object> object);

    // Construction scope: objects made while one is open are awakened (Awake, OnEnable) only
    // when the outermost scope closes, in scene-tree order. Loaders and Instantiate use it so
    // that every reference is in place before any component wakes.
    void BeginConstruction() { ++_constructionDepth; }
    void EndConstruction();

    // Application notifications to every component that implements them.
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationFocus(bool focused);
    void BroadcastApplicationQuit();

    // The fixed steps start over from a whole step, as at start-up: the time not yet stepped
    // is dropped.
    void RestartFixedSteps() { _fixedAccumulator = 0.0; }

    RoutineScheduler& Routines() { return _routines; }
    std::size_t ObjectCount() const { return _objects.size(); }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    struct MomentEntry {
        int order;
        std::uint64_t sequence;
        Component* component;
    };
    // Components implementing one per-frame moment, sorted by (execution order, creation).
    // Adds during a walk wait in `pending`; removals blank the slot and compact after the walk.
    struct MomentList {
        std::vector<MomentEntry> entries;
        std::vector<MomentEntry> pending;
        bool walking = false;
        bool holes = false;
        void Add(Component& c);
        void Remove(const Component& c);
        template <void (Component::*Fn)()>
        void Walk(const char* moment);
        void Settle();
    };

    void Register(std::unique_ptr<GameObject> object, Scene* scene);
    void OnComponentAttached(Component& c);
    void Activate(Component& c);    // Awake if needed, then OnEnable when enabled
    void Deactivate(Component& c);  // OnDisable when enabled
    void ApplyHierarchyActive(GameObject& root);
    void QueueStart(Component& c);
    void RunStarts();
    void DestroyNow(Object& object);
    void DestroyGameObjectNow(GameObject& object);
    void DestroyComponentNow(Component& c);
    void RemoveRoot(GameObject& object);
    void RunFixedSteps();
    template <typename F>
    void ForEachComponent(std::uint32_t moment, F&& fn);

    static Engine* _current;

    std::vector<std::unique_ptr<Scene>> _scenes;
    std::vector<Scene*> _sceneOrder;
    Scene* _activeScene = nullptr;
    Scene* _persistentScene = nullptr;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<std::unique_ptr<Object>> _adopted;
    std::vector<ObjectId> _destroyQueue;
    std::vector<ObjectId> _destroyBatch;  // the queue being flushed
    struct DestroyScratch {
        std::vector<GameObject*> subtree;
        std::vector<ObjectId> ids;
    };
    DestroyScratch _destroyScratch;  // what destroying an object walks, kept between objects
    std::vector<Ref<Component>> _startQueue;
    std::vector<Ref<GameObject>> _constructed;
    std::vector<GameObject*> _hierarchyScratch;  // ApplyHierarchyActive's walk lists, nested
    int _constructionDepth = 0;
    std::uint64_t _nextSequence = 1;
    double _fixedAccumulator = 0.0;
    bool _tearingDown = false;

    MomentList _update;
    MomentList _lateUpdate;
    MomentList _fixedUpdate;

    CallbackList<> _frameStarted;
    CallbackList<float> _physicsStep;
    CallbackList<> _rendering;
    CallbackList<> _frameEnded;
    CallbackList<Scene&, LoadSceneMode> _sceneLoaded;
    CallbackList<Scene&> _sceneUnloaded;
    CallbackList<Scene*, Scene&> _activeSceneChanged;

    RoutineScheduler _routines;  // last: routines die before the objects they reference
};

// Shorthands on the current engine.
void Destroy(Object* object);
void DestroyImmediate(Object* object);
void DontDestroyOnLoad(GameObject& object);

}  // namespace tether
