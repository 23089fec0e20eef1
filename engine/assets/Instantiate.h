#pragma once
// Copies of scene objects, templates and assets made at run time.
//
// A copy of an object tree is made through its authored fields: the copy's references that
// point inside the copied tree point to the copies, references to anything outside keep their
// targets. The whole copy is built inside one construction scope, so no component of it wakes
// (Awake, OnEnable) before all its references are in place. Without a parent the copy is a root
// of the active scene at the original's world position and rotation; with one, it keeps the
// original's local pose under that parent.
#include <concepts>

#include "engine/assets/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace tether {

class Template;

// A copy of `original` and its subtree; the caller does not own it (the engine does).
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
// The same, placed at a world position and rotation.
GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

// A copy of the object tree a component sits on; returns the copy's matching component.
template <typename T>
    requires std::derived_from<T, Component>
T& Instantiate(const T& original, Transform* parent = nullptr);

// A new instance of an authored template; null (logged) when its tree cannot be read at all.
GameObject* Instantiate(const Template& source, Transform* parent = nullptr);
GameObject* Instantiate(const Template& source, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

// A run-time copy of an asset (AssetDatabase::Clone), owned by the engine (Engine::Adopt).
template <typename T>
    requires std::derived_from<T, Asset>
T& Instantiate(const T& original);

namespace detail {
// Copies the tree of `original`; `inside` is an object of that tree whose copy is returned in
// `copyOfInside`.
GameObject& InstantiateTree(const GameObject& original, Transform* parent, const Object* inside,
                            Object** copyOfInside);
Asset& InstantiateAsset(const Asset& original);
}  // namespace detail

template <typename T>
    requires std::derived_from<T, Component>
T& Instantiate(const T& original, Transform* parent) {
    Object* copy = nullptr;
    detail::InstantiateTree(original.GetGameObject(), parent, &original, &copy);
    return *static_cast<T*>(static_cast<Component*>(copy));
}

template <typename T>
    requires std::derived_from<T, Asset>
T& Instantiate(const T& original) {
    return static_cast<T&>(detail::InstantiateAsset(original));
}

}  // namespace tether
