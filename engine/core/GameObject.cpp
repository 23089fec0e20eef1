/*
 * Builds scene objects, attaches components and looks objects up by name. Create wires a new
 * object to its Transform and then hands ownership to the current Engine, so callers hold only
 * references. The Engine also does the waking and the spreading of active state: Attach and
 * SetActive change the object's own data first and then call into it. An Engine must therefore
 * exist before any of this is used.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace tether {

GameObject::GameObject() = default;

GameObject::~GameObject() {
    // Components go first, the Transform (index 0) last, so no component outlives it.
    while (_components.size() > 1) _components.pop_back();
    _components.clear();
}

GameObject& GameObject::Create(std::string name) { return Create(std::move(name), nullptr); }

GameObject& GameObject::Create(std::string name, Scene* scene) {
    Engine& engine = Engine::Current();
    auto owned = std::make_unique<GameObject>();
    GameObject& go = *owned;
    go.SetName(std::move(name));
    // The Transform bypasses Attach, so OnComponentAttached isn't called for it here; it must take
    // index 0, which the destructor relies on.
    auto transform = std::make_unique<Transform>();
    go._transform = transform.get();
    transform->_gameObject = &go;
    go._components.push_back(std::move(transform));
    engine.Register(std::move(owned), scene);
    return go;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    // A class without its own TETHER_TYPE inherits its base's GetType, so the two types differ.
    // The component is still attached.
    if (typeid(*component) != component->GetType().CppType())
        Log::Error("Component " + DemangledName(typeid(*component)) +
                       " does not declare TETHER_TYPE; its moments will not be called",
                   this);
    Component& c = *component;
    c._gameObject = this;
    // Stored before the engine is told, so GetComponent already finds it while its Awake runs.
    _components.push_back(std::move(component));
    Engine::Current().OnComponentAttached(c);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    // A second Transform is refused, since Create already made the object's one.
    if (!type.IsA(Component::StaticType()) || &type == &Transform::StaticType()) return nullptr;
    auto made = type.Create();
    if (!made) return nullptr;
    auto* raw = dynamic_cast<Component*>(made.get());
    if (!raw) return nullptr;
    // Released only after the cast succeeds; until then `made` still frees the object on an early
    // return.
    made.release();
    Attach(std::unique_ptr<Component>(raw));
    return raw;
}

GameObject* GameObject::ParentObject() const {
    Transform* p = _transform->GetParent();
    return p ? &p->GetGameObject() : nullptr;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() { Engine::Current().ApplyHierarchyActive(*this); }

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("Layer must be between 0 and 31", this);
        return;
    }
    _layer = layer;
}

GameObject* GameObject::Find(std::string_view name) {
    Engine& engine = Engine::Current();
    GameObject* found = nullptr;
    auto search = [&](Scene* scene) {
        for (GameObject* root : scene->GetRootGameObjects()) {
            // Returning false ends the walk at the first match; passing false skips inactive
            // objects with their subtrees.
            root->WalkDown(false, [&](const GameObject& g) {
                if (g.GetName() == name) found = const_cast<GameObject*>(&g);
                return found == nullptr;
            });
            if (found) return;
        }
    };
    for (Scene* s : engine.LoadedScenes()) {
        search(s);
        if (found) return found;
    }
    // LoadedScenes leaves the persistent scene out, so it is searched last and a match in a loaded
    // scene wins.
    search(&engine.PersistentScene());
    return found;
}

TETHER_REGISTER(GameObject) {}

}  // namespace tether
