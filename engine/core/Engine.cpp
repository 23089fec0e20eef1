/*
 * Owns the game objects, scenes and adopted objects and drives them through each frame. Activate
 * and Deactivate turn hierarchy and enable changes into callbacks and keep the sorted per-moment
 * lists that Tick walks. Destroy marks objects and queues their ids, and the flush at the end of
 * Tick frees them, while DestroyImmediate frees at once. Callbacks may change nearly any of this
 * state while it is being walked, so loops here work on snapshots, weak Refs, ids or re-read
 * indexes. Construction blocks delay activation until the outermost one ends.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/EngineLifetime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MomentGuard.h"
#include "engine/core/Time.h"

namespace tether {

Engine* Engine::_current = nullptr;

// Quit, pause and focus belong to one run; the data and content folders outlive it.
TETHER_ENGINE_RESET(ApplicationRunState) { Application::Reset(); }

namespace {
// Lower execution order wins and the creation sequence breaks ties: order -10 with sequence 7 runs
// before order 0 with sequence 2.
bool EntryBefore(int order, std::uint64_t seq, int otherOrder, std::uint64_t otherSeq) {
    return order != otherOrder ? order < otherOrder : seq < otherSeq;
}
}  // namespace

// ---- moment lists -------------------------------------------------------------------------

void Engine::MomentList::Add(Component& c) {
    // The entry copies order and sequence, so the list can still be searched after a removal has
    // nulled the component pointer.
    const MomentEntry e{c.GetType().ExecutionOrder(), c._sequence, &c};
    // Inserting now would shift the entries under the walk's index. A component added during a
    // walk is therefore first called in the next walk of this list.
    if (walking) {
        pending.push_back(e);
        return;
    }
    auto it = std::upper_bound(entries.begin(), entries.end(), e, [](const MomentEntry& a, const MomentEntry& b) {
        return EntryBefore(a.order, a.sequence, b.order, b.sequence);
    });
    entries.insert(it, e);
}

// Looks in pending first: a component disabled and enabled again during one walk has a hole in
// entries and a fresh entry in pending, and the fresh one is what must go.
void Engine::MomentList::Remove(const Component& c) {
    for (auto it = pending.begin(); it != pending.end(); ++it)
        if (it->component == &c) {
            pending.erase(it);
            return;
        }
    const int order = c.GetType().ExecutionOrder();
    // The 0 is a dummy search value; the lambda compares against the captured order and sequence.
    // The search relies on both being unchanged since Add.
    auto it = std::lower_bound(entries.begin(), entries.end(), 0, [&](const MomentEntry& a, int) {
        return EntryBefore(a.order, a.sequence, order, c._sequence);
    });
    if (it == entries.end() || it->component != &c) return;
    // During a walk the slot is nulled instead of erased, so later indexes stay put and the walk
    // skips it. Settle removes the hole afterwards.
    if (walking) {
        it->component = nullptr;
        holes = true;
    } else {
        entries.erase(it);
    }
}

template <void (Component::*Fn)()>
void Engine::MomentList::Walk(const char* moment) {
    walking = true;
    // The count is stable because Add and Remove leave the size of entries alone while walking is
    // set.
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = entries[i].component;
        if (!c) continue;
        GuardMoment(*c, moment, [&] { (c->*Fn)(); });
    }
    walking = false;
    Settle();
}

// Applies what the walk put off: holes are squeezed out, then each pending entry is inserted at
// its sorted place rather than at the end.
void Engine::MomentList::Settle() {
    if (holes) {
        std::erase_if(entries, [](const MomentEntry& e) { return e.component == nullptr; });
        holes = false;
    }
    if (pending.empty()) return;
    for (auto& e : pending) {
        auto it = std::upper_bound(entries.begin(), entries.end(), e, [](const MomentEntry& a, const MomentEntry& b) {
            return EntryBefore(a.order, a.sequence, b.order, b.sequence);
        });
        entries.insert(it, e);
    }
    pending.clear();
}

// ---- lifetime -----------------------------------------------------------------------------

Engine::Engine() {
    if (_current) Log::Error("A second Engine was made; the newest one is current");
    _current = this;
    Time::Reset();
}

Engine::~Engine() {
    _tearingDown = true;
    // Routines stop before any object goes, so none is resumed on a half-destroyed scene. The
    // second StopAll below catches those started by OnDestroy callbacks.
    _routines.StopAll();
    // Roots of every scene, the persistent one included, in order.
    std::vector<Ref<GameObject>> roots;
    for (Scene* s : _sceneOrder)
        for (GameObject* g : s->GetRootGameObjects()) roots.emplace_back(g);
    if (_persistentScene)
        for (GameObject* g : _persistentScene->GetRootGameObjects()) roots.emplace_back(g);
    // The roots were copied as Refs because an OnDestroy may destroy another root; such a Ref
    // yields null and is skipped.
    for (auto& r : roots)
        if (GameObject* g = r.Get()) DestroyGameObjectNow(*g);
    // Objects made during teardown (OnDestroy creating things) go without callbacks.
    _routines.StopAll();
    // Objects go before the scenes, since each object keeps a raw pointer to its scene.
    _objects.clear();
    _adopted.clear();
    _sceneOrder.clear();
    _scenes.clear();
    // Class-wide registries and caches empty last, once nothing is left to leave them.
    EngineLifetime::EndOfEngine();
    // A newer engine may have taken over the pointer; destroying the older one must leave that one
    // current.
    if (_current == this) _current = nullptr;
}

// For callers that cannot work without an engine: the process terminates when there is none.
// TryCurrent returns null instead.
Engine& Engine::Current() {
    if (!_current) {
        Log::Error("No engine is running");
        std::terminate();
    }
    return *_current;
}

Engine* Engine::TryCurrent() { return _current; }

// ---- the frame ----------------------------------------------------------------------------

void Engine::Tick(float realDeltaSeconds) {
    // A positive fixed frame time replaces the measured one, which makes the frame length
    // independent of the real clock.
    float real = Time::_fixedFrameTime > 0.0f ? Time::_fixedFrameTime : realDeltaSeconds;
    // Written as a negation so that NaN, which fails every comparison, becomes 0 along with
    // negative values.
    if (!(real >= 0.0f)) real = 0.0f;
    // The cap applies before scaling. With a maximum of 0.1, a time scale of 0.5 and a real frame
    // of 0.5, unscaled time advances by 0.1 and scaled time by 0.05.
    const float unscaled = std::min(real, Time::_maximumDeltaTime);
    ++Time::_frameCount;
    Time::_unscaledDeltaTime = unscaled;
    Time::_deltaTime = unscaled * Time::_timeScale;
    Time::_time += Time::_deltaTime;
    Time::_unscaledTime += unscaled;

    _frameStarted.Invoke();
    RunStarts();
    RunFixedSteps();
    // The second pass starts components that the fixed steps activated, so they have had Start
    // before this frame's Update.
    RunStarts();
    _update.Walk<&Component::Update>("Update");
    _routines.ResumeAfterUpdate();
    _lateUpdate.Walk<&Component::LateUpdate>("LateUpdate");
    _rendering.Invoke();
    _routines.ResumeAtEndOfFrame();
    _frameEnded.Invoke();
    // Queued destructions wait until here, so an object passed to Destroy during the frame still
    // exists for the remaining phases and the frame-ended subscribers.
    FlushDestroyed();
}

void Engine::RunFixedSteps() {
    // Scaled frame time collects in the accumulator and is spent in whole steps. From an empty
    // accumulator, a step of 0.02 and a frame of 0.05 give two steps and carry 0.01 into the next
    // frame.
    const double step = Time::_fixedDeltaTime;
    _fixedAccumulator += Time::_deltaTime;
    int steps = 0;
    // A small tolerance keeps frame lengths that are whole multiples of the step exact.
    while (_fixedAccumulator + 1e-7 >= step && steps < Time::_maxStepsPerFrame) {
        Time::_inFixedStep = true;
        Time::_fixedTime += step;
        _fixedUpdate.Walk<&Component::FixedUpdate>("FixedUpdate");
        _physicsStep.Invoke(float(step));
        // The flag covers FixedUpdate and the physics step; routines resumed after the step
        // already run with it cleared.
        Time::_inFixedStep = false;
        _routines.ResumeAfterFixedStep();
        _fixedAccumulator -= step;
        ++steps;
    }
    // The tolerance lets a step run when the accumulator is up to 1e-7 short, which leaves it
    // slightly negative.
    if (_fixedAccumulator < 0.0) _fixedAccumulator = 0.0;
    // A frame too long for the step cap drops its backlog instead of spiralling.
    if (steps == Time::_maxStepsPerFrame) _fixedAccumulator = std::fmod(_fixedAccumulator, step);
}

void Engine::QueueStart(Component& c) {
    if (c._started || c._startQueued) return;
    // A type that does not override Start counts as started at once and never enters the queue.
    if (!HasMoment(c.GetType().Moments(), Moment::Start)) {
        c._started = true;
        return;
    }
    c._startQueued = true;
    _startQueue.emplace_back(&c);
}

void Engine::RunStarts() {
    while (!_startQueue.empty()) {
        std::vector<Ref<Component>> batch;
        // The queue is swapped out because a Start may activate further components, which append
        // to it. The outer loop then runs those in the same pass.
        batch.swap(_startQueue);
        std::stable_sort(batch.begin(), batch.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
            const Component* x = a.Get();
            const Component* y = b.Get();
            // Dead references sort behind live ones and compare equal to each other, which keeps
            // the ordering consistent as stable_sort requires.
            if (!x || !y) return x != nullptr && y == nullptr;
            return EntryBefore(x->GetType().ExecutionOrder(), x->_sequence, y->GetType().ExecutionOrder(),
                               y->_sequence);
        });
        for (auto& ref : batch) {
            Component* c = ref.Get();
            if (!c) continue;
            // Cleared before the checks below, so a component skipped for being inactive can be
            // queued again by its next activation.
            c->_startQueued = false;
            if (c->_started || !c->IsActiveAndEnabled() || c->IsDestroying()) continue;
            // Set before the call, so a component that is disabled and enabled again inside its
            // own Start is not queued a second time.
            c->_started = true;
            GuardMoment(*c, "Start", [&] { c->Start(); });
        }
    }
}

// ---- objects and components ---------------------------------------------------------------

void Engine::Register(std::unique_ptr<GameObject> object, Scene* scene) {
    // Without a scene given, the object goes to the active one. If there is none, CreateScene
    // makes "Untitled" and also makes it active.
    if (!scene) scene = _activeScene ? _activeScene : &CreateScene("Untitled");
    GameObject& go = *object;
    go._scene = scene;
    // The index lets DestroyGameObjectNow find the owning slot without a search; whoever moves an
    // entry of _objects must update it.
    go._engineIndex = _objects.size();
    scene->AddRoot(go);
    _objects.push_back(std::move(object));
    // The object starts as a root, so no parent can hold it inactive and its own flag decides.
    go._activeInHierarchy = go._activeSelf;
    go._transform->_sequence = _nextSequence++;
    if (_constructionDepth > 0) _constructed.emplace_back(&go);
}

// Gives the component its creation sequence and activates it if its object is active. Under an
// inactive object it waits for ApplyHierarchyActive.
void Engine::OnComponentAttached(Component& c) {
    c._sequence = _nextSequence++;
    GameObject& go = c.GetGameObject();
    if (!go._activeInHierarchy) return;
    if (_constructionDepth > 0) {
        // The object is recorded, not the component, and may be recorded several times.
        // EndConstruction can repeat it harmlessly because Activate skips components already awake
        // and enabled.
        _constructed.emplace_back(&go);
        return;
    }
    Activate(c);
}

// Runs Awake once, even for a disabled component, and goes on to OnEnable, the moment lists and
// the start queue only if the component is enabled.
void Engine::Activate(Component& c) {
    GameObject& go = c.GetGameObject();
    const std::uint32_t moments = c.GetType().Moments();
    if (!c._awoken) {
        c._awoken = true;
        if (HasMoment(moments, Moment::Awake)) GuardMoment(c, "Awake", [&] { c.Awake(); });
    }
    // Checked after Awake, because Awake may itself disable the component, deactivate the object
    // or mark it for destruction.
    if (!c._enabled || c._enabledCalled || !go._activeInHierarchy || c.IsDestroying()) return;
    // Set before OnEnable, so that disabling from inside it gets past the first check in
    // Deactivate and is paired with an OnDisable.
    c._enabledCalled = true;
    if (HasMoment(moments, Moment::OnEnable)) GuardMoment(c, "OnEnable", [&] { c.OnEnable(); });
    if (!c._enabledCalled) return;  // OnEnable disabled it again
    if (HasMoment(moments, Moment::Update)) _update.Add(c);
    if (HasMoment(moments, Moment::LateUpdate)) _lateUpdate.Add(c);
    if (HasMoment(moments, Moment::FixedUpdate)) _fixedUpdate.Add(c);
    QueueStart(c);
}

// Does nothing unless OnEnable was reached, which keeps the two callbacks paired. The start queue
// is left alone; RunStarts checks again whether the component is active.
void Engine::Deactivate(Component& c) {
    if (!c._enabledCalled) return;
    c._enabledCalled = false;
    const std::uint32_t moments = c.GetType().Moments();
    if (HasMoment(moments, Moment::Update)) _update.Remove(c);
    if (HasMoment(moments, Moment::LateUpdate)) _lateUpdate.Remove(c);
    if (HasMoment(moments, Moment::FixedUpdate)) _fixedUpdate.Remove(c);
    if (HasMoment(moments, Moment::OnDisable)) GuardMoment(c, "OnDisable", [&] { c.OnDisable(); });
}

void Engine::ApplyHierarchyActive(GameObject& root) {
    // Pre-order: a parent's new state is known before its children's. The walk list is shared
    // scratch, so toggling allocates nothing once it has grown; a toggle from inside an
    // OnEnable/OnDisable appends above this one's range and trims back to it.
    const std::size_t begin = _hierarchyScratch.size();
    root.WalkDown(true, [&](const GameObject& g) {
        _hierarchyScratch.push_back(const_cast<GameObject*>(&g));
        return true;
    });
    const std::size_t end = _hierarchyScratch.size();
    // Indexes rather than iterators, since a nested toggle may grow the scratch list and move its
    // storage.
    for (std::size_t i = begin; i < end; ++i) {
        GameObject* g = _hierarchyScratch[i];
        const GameObject* parent = g->ParentObject();
        const bool active = g->_activeSelf && (!parent || parent->_activeInHierarchy);
        // Objects whose effective state does not change get no callbacks, such as a child switched
        // off by its own flag when its parent wakes.
        if (active == g->_activeInHierarchy) continue;
        g->_activeInHierarchy = active;
        if (active) {
            if (_constructionDepth > 0) {
                _constructed.emplace_back(g);
                continue;
            }
            // The size is read again on each turn because an Awake or OnEnable may add components
            // to this object.
            for (std::size_t k = 0; k < g->_components.size(); ++k) Activate(*g->_components[k]);
        } else {
            for (std::size_t k = 0; k < g->_components.size(); ++k) {
                Component& c = *g->_components[k];
                Deactivate(c);
                // Deactivating the object also ends its components' routines, unlike
                // Component::SetEnabled(false), which calls Deactivate alone.
                _routines.StopAll(c);
            }
        }
    }
    _hierarchyScratch.resize(begin);
}

void Engine::EndConstruction() {
    if (_constructionDepth == 0) {
        Log::Error("EndConstruction without BeginConstruction");
        return;
    }
    // Construction blocks nest; only the end of the outermost one wakes the objects, when the
    // whole group has been built.
    if (--_constructionDepth > 0) return;
    std::vector<Ref<GameObject>> made;
    // Taken out of the member first, so a callback that opens its own construction block starts
    // with an empty list.
    made.swap(_constructed);
    for (auto& ref : made) {
        GameObject* g = ref.Get();
        if (!g || !g->_activeInHierarchy) continue;
        for (std::size_t i = 0; i < g->_components.size() && g->_activeInHierarchy; ++i) Activate(*g->_components[i]);
    }
}

// ---- destruction --------------------------------------------------------------------------

void Engine::Destroy(Object& object) {
    // Marks the object and queues it for FlushDestroyed. Repeated calls are ignored, and so are
    // calls for parts of a subtree already marked through its root.
    if (object._destroying) return;
    if (dynamic_cast<Transform*>(&object)) {
        Log::Error("A Transform cannot be destroyed on its own; destroy its GameObject", &object);
        return;
    }
    object._destroying = true;
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        // The whole subtree is marked now rather than at the flush, so IsDestroying is already
        // true and neither Activate nor RunStarts enables or starts its components.
        go->WalkDown(true, [](const GameObject& g) {
            const_cast<GameObject&>(g)._destroying = true;
            for (auto& c : g._components) c->_destroying = true;
            return true;
        });
    }
    // An id instead of a pointer, because the object may be destroyed immediately before the
    // flush; the lookup then finds nothing.
    _destroyQueue.push_back(object.GetId());
}

void Engine::DestroyImmediate(Object& object) {
    if (dynamic_cast<Transform*>(&object)) {
        Log::Error("A Transform cannot be destroyed on its own; destroy its GameObject", &object);
        return;
    }
    DestroyNow(object);
}

void Engine::FlushDestroyed() {
    // The queue and the batch swap buffers and both are kept, so a frame that destroys objects
    // allocates no list. The batch is out of its member while walked: a destruction may flush.
    std::vector<ObjectId> batch = std::move(_destroyBatch);
    // Repeats until the queue stays empty, so objects that an OnDestroy passes to Destroy go in
    // the same flush.
    while (!_destroyQueue.empty()) {
        batch.clear();
        batch.swap(_destroyQueue);
        for (ObjectId id : batch)
            if (Object* o = Object::Find(id)) DestroyNow(*o);
    }
    batch.clear();
    _destroyBatch = std::move(batch);
}

// Sends each kind of object to its own teardown. Anything else is looked up among the adopted
// objects, where erasing the owning pointer deletes it.
void Engine::DestroyNow(Object& object) {
    if (auto* go = dynamic_cast<GameObject*>(&object)) return DestroyGameObjectNow(*go);
    if (auto* c = dynamic_cast<Component*>(&object)) return DestroyComponentNow(*c);
    if (auto* s = dynamic_cast<Scene*>(&object)) return UnloadSceneNow(*s);
    std::erase_if(_adopted, [&](const std::unique_ptr<Object>& o) { return o.get() == &object; });
}

void Engine::DestroyComponentNow(Component& c) {
    GameObject& go = c.GetGameObject();
    // Marked before the callbacks, so enabling the component again from its OnDisable cannot bring
    // it back: Activate refuses a component being destroyed.
    c._destroying = true;
    Deactivate(c);
    _routines.StopAll(c);
    // A component that never reached Awake gets no OnDestroy either.
    if (c._awoken && HasMoment(c.GetType().Moments(), Moment::OnDestroy)) GuardMoment(c, "OnDestroy", [&] { c.OnDestroy(); });
    // Erasing the owning pointer deletes the component, so this has to come last.
    std::erase_if(go._components, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

void Engine::DestroyGameObjectNow(GameObject& root) {
    // Out of their members while in use: an OnDestroy may destroy another object at once.
    DestroyScratch scratch = std::move(_destroyScratch);
    std::vector<GameObject*>& subtree = scratch.subtree;
    std::vector<ObjectId>& ids = scratch.ids;
    subtree.clear();
    ids.clear();
    // The teardown goes in passes over the subtree: mark all, disable all, call OnDestroy on all,
    // then detach the root and free. An OnDestroy thus runs when the whole subtree has already
    // been disabled.
    root.WalkDown(true, [&](const GameObject& g) {
        subtree.push_back(const_cast<GameObject*>(&g));
        return true;
    });
    for (GameObject* g : subtree) {
        ids.push_back(g->GetId());
        g->_destroying = true;
        for (auto& c : g->_components) c->_destroying = true;
    }
    for (GameObject* g : subtree)
        for (std::size_t i = 0; i < g->_components.size(); ++i) {
            Deactivate(*g->_components[i]);
            _routines.StopAll(*g->_components[i]);
        }
    for (GameObject* g : subtree) {
        // An earlier OnDestroy may have freed this object, so its id, not the stored pointer,
        // should decide whether it is still there.
        if (!Object::IsAlive(g->GetId())) continue;
        for (std::size_t i = 0; i < g->_components.size(); ++i) {
            Component& c = *g->_components[i];
            if (c._awoken && HasMoment(c.GetType().Moments(), Moment::OnDestroy)) GuardMoment(c, "OnDestroy", [&] { c.OnDestroy(); });
        }
    }
    if (Object::IsAlive(root.GetId())) {  // else a callback destroyed it immediately
        // Unlinks the root from its parent's child list or its scene's root list, so neither keeps
        // a pointer to freed memory.
        if (Transform* parent = root._transform->GetParent()) std::erase(parent->_children, root._transform);
        else RemoveRoot(root);
        // Children first, so no transform is deleted while a descendant still points at it.
        for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
            auto* g = static_cast<GameObject*>(Object::Find(*it));
            if (!g) continue;
            // Removes by moving the last entry into the gap. With five objects and index 1, entry
            // 4 moves to slot 1, its stored index becomes 1 and the list shrinks to four. The
            // object itself is freed at the end of the iteration, when the list is consistent
            // again.
            const std::size_t index = g->_engineIndex;
            std::unique_ptr<GameObject> owned = std::move(_objects[index]);
            if (index + 1 != _objects.size()) {
                _objects[index] = std::move(_objects.back());
                _objects[index]->_engineIndex = index;
            }
            _objects.pop_back();
        }
    }
    subtree.clear();
    _destroyScratch = std::move(scratch);
}

void Engine::RemoveRoot(GameObject& object) {
    if (object._scene) object._scene->RemoveRoot(object);
}

// Takes ownership of an object that belongs to no game object or scene. It lives until it is
// destroyed or the engine ends.
Object& Engine::Adopt(std::unique_ptr<Object> object) {
    Object& ref = *object;
    _adopted.push_back(std::move(object));
    return ref;
}

// ---- scenes -------------------------------------------------------------------------------

Scene& Engine::CreateScene(std::string name, std::string path, int buildIndex) {
    auto scene = std::make_unique<Scene>();
    Scene& s = *scene;
    s.SetName(std::move(name));
    s._path = std::move(path);
    s._buildIndex = buildIndex;
    // Must be set before SetActiveScene below, which refuses a scene that is not loaded.
    s._loaded = true;
    _scenes.push_back(std::move(scene));
    _sceneOrder.push_back(&s);
    if (!_activeScene) SetActiveScene(s);
    return s;
}

bool Engine::SetActiveScene(Scene& scene) {
    if (&scene == _persistentScene || !scene._loaded) {
        Log::Error("Only a loaded scene can be the active scene", &scene);
        return false;
    }
    // Choosing the scene that is already active succeeds without raising the event.
    if (_activeScene == &scene) return true;
    Scene* previous = _activeScene;
    // Switched before the event, so subscribers that ask for the active scene get the new one. The
    // previous scene is null for the first activation.
    _activeScene = &scene;
    _activeSceneChanged.Invoke(previous, scene);
    return true;
}

Scene* Engine::FindSceneByPath(std::string_view path) const {
    for (Scene* s : _sceneOrder)
        if (s->GetPath() == path) return s;
    return nullptr;
}

// Names need not be unique; the earliest created match is returned. As with paths, the persistent
// scene is not searched.
Scene* Engine::FindSceneByName(std::string_view name) const {
    for (Scene* s : _sceneOrder)
        if (s->GetName() == name) return s;
    return nullptr;
}

Scene& Engine::PersistentScene() {
    // Made on first use and kept in _scenes for ownership but out of _sceneOrder. The searches and
    // the choice of a new active scene therefore pass over it, and the destructor handles it
    // separately.
    if (!_persistentScene) {
        auto scene = std::make_unique<Scene>();
        scene->SetName("DontDestroyOnLoad");
        scene->_loaded = true;
        _persistentScene = scene.get();
        _scenes.push_back(std::move(scene));
    }
    return *_persistentScene;
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    // Scenes list only root objects, so the whole tree that contains the object moves with it.
    GameObject* root = &object;
    while (GameObject* p = root->ParentObject()) root = p;
    if (root != &object) Log::Warning("DontDestroyOnLoad applies to the root of " + object.GetName(), &object);
    MoveGameObjectToScene(*root, PersistentScene());
}

void Engine::MoveGameObjectToScene(GameObject& object, Scene& scene) {
    if (object.ParentObject()) {
        Log::Error("Only a root object can move to another scene", &object);
        return;
    }
    if (object._scene == &scene) return;
    // Has to precede the scene change below, since RemoveRoot finds the old list through the
    // object's _scene.
    RemoveRoot(object);
    scene.AddRoot(object);
    object.WalkDown(true, [&](const GameObject& g) {
        const_cast<GameObject&>(g)._scene = &scene;
        return true;
    });
}

void Engine::UnloadSceneNow(Scene& scene) {
    if (&scene == _persistentScene) {
        Log::Error("The persistent scene cannot be unloaded");
        return;
    }
    const auto& live = scene.GetRootGameObjects();
    // A copy, because each destroyed root removes itself from the live list.
    std::vector<Ref<GameObject>> roots(live.begin(), live.end());
    for (auto& r : roots)
        if (GameObject* g = r.Get()) DestroyGameObjectNow(*g);
    // Taken out of the order first, so the front of the list can serve as the new active scene.
    std::erase(_sceneOrder, &scene);
    scene._loaded = false;
    if (_activeScene == &scene) {
        if (!_sceneOrder.empty()) {
            SetActiveScene(*_sceneOrder.front());  // tells subscribers the unloaded scene was active
        } else {
            // With no scene left there is no active one and no change event; the next CreateScene
            // fills the gap.
            _activeScene = nullptr;
        }
    }
    // The scene object still exists during this event and is deleted on the next line, so
    // subscribers must not keep the reference.
    _sceneUnloaded.Invoke(scene);
    std::erase_if(_scenes, [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
}

void Engine::NotifySceneLoaded(Scene& scene, LoadSceneMode mode) {
    scene._loaded = true;
    _sceneLoaded.Invoke(scene, mode);
}

// ---- application --------------------------------------------------------------------------

template <typename F>
void Engine::ForEachComponent(std::uint32_t moment, F&& fn) {
    // Targets are collected before any call, since a callback may create or destroy objects and so
    // change _objects. Destroyed targets are skipped; disabled components on active objects are
    // still called.
    std::vector<Ref<Component>> targets;
    for (auto& g : _objects) {
        if (!g->_activeInHierarchy) continue;  // sleeping objects hear nothing
        for (auto& c : g->_components)
            if (c->GetType().Moments() & moment) targets.emplace_back(c.get());
    }
    for (auto& r : targets)
        if (Component* c = r.Get()) fn(*c);
}

void Engine::BroadcastApplicationPause(bool paused) {
    ForEachComponent(std::uint32_t(Moment::ApplicationPause),
                     [&](Component& c) { GuardMoment(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); }); });
}

void Engine::BroadcastApplicationFocus(bool focused) {
    ForEachComponent(std::uint32_t(Moment::ApplicationFocus),
                     [&](Component& c) { GuardMoment(c, "OnApplicationFocus", [&] { c.OnApplicationFocus(focused); }); });
}

void Engine::BroadcastApplicationQuit() {
    ForEachComponent(std::uint32_t(Moment::ApplicationQuit),
                     [&](Component& c) { GuardMoment(c, "OnApplicationQuit", [&] { c.OnApplicationQuit(); }); });
}

// ---- shorthands ---------------------------------------------------------------------------

void Destroy(Object* object) {
    // Null is ignored, even when no engine is running; a real object needs one, as Current
    // terminates otherwise.
    if (object) Engine::Current().Destroy(*object);
}
void DestroyImmediate(Object* object) {
    if (object) Engine::Current().DestroyImmediate(*object);
}
void DontDestroyOnLoad(GameObject& object) { Engine::Current().DontDestroyOnLoad(object); }

}  // namespace tether

namespace tether {
TETHER_REGISTER(Scene) {}
}  // namespace tether
