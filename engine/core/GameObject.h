#pragma once
// Scene objects: a name, a Transform, components, an active state and a scene.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace tether {

class Scene;

class GameObject final : public Object {
    TETHER_TYPE(GameObject, Object)

public:
    // Makes an active object in the active scene. The engine owns it.
    static GameObject& Create(std::string name = "GameObject");
    // Makes an object in a given scene (the active one when null).
    static GameObject& Create(std::string name, Scene* scene);
    ~GameObject() override;

    Transform& GetTransform() const { return *_transform; }
    Scene* GetScene() const { return _scene; }

    // The object's own switch, and whether it and all its ancestors are active.
    bool IsActiveSelf() const { return _activeSelf; }
    bool IsActiveInHierarchy() const { return _activeInHierarchy; }
    // Activating runs Awake/OnEnable of the subtree's components that became active;
    // deactivating runs OnDisable and stops their routines.
    void SetActive(bool active);

    int GetLayer() const { return _layer; }
    void SetLayer(int layer);
    const std::string& GetTag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    // Adds a component. On an active object its Awake and OnEnable run before this returns.
    template <typename T>
    T& AddComponent() {
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    // Adds a component of a registered type; null when the type is unknown, abstract or not a
    // component.
    Component* AddComponent(const TypeInfo& type);

    // First component of type T on this object (enabled or not), or null.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }
    // Appends every component of type T on this object to `out` (the list is not cleared).
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // Searches this object and its descendants depth-first in scene-tree order; inactive
    // objects only with includeInactive.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        WalkDown(includeInactive, [&](const GameObject& g) {
            found = g.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        WalkDown(includeInactive, [&](const GameObject& g) {
            g.GetComponents(out);
            return true;
        });
    }
    // Searches this object and then its ancestors, nearest first.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* g = this; g; g = g->ParentObject())
            if (includeInactive || g->_activeInHierarchy)
                if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInParent(std::vector<T*>& out, bool includeInactive = false) const {
        for (const GameObject* g = this; g; g = g->ParentObject())
            if (includeInactive || g->_activeInHierarchy) g->GetComponents(out);
    }

    // The first active object with this name in the loaded scenes, or null.
    static GameObject* Find(std::string_view name);

    GameObject* ParentObject() const;

    // Visits this object and its descendants in scene-tree order until `visit` returns false.
    // Returns false when stopped early.
    template <typename F>
    bool WalkDown(bool includeInactive, F&& visit) const {
        if (!includeInactive && !_activeInHierarchy) return true;
        if (!visit(*this)) return false;
        for (Transform* child : _transform->Children())
            if (!child->GetGameObject().WalkDown(includeInactive, visit)) return false;
        return true;
    }

    GameObject();  // use Create; public only for the type registry

private:
    friend class Engine;
    friend class Transform;
    friend class Scene;
    void Attach(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy();

    Transform* _transform = nullptr;
    Scene* _scene = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;  // true once placed in a scene while active
    std::size_t _engineIndex = 0;
    std::size_t _rootIndex = 0;  // where it sits in its scene's roots while it is a root
};

}  // namespace tether
