#pragma once
// Authoring-time helpers that fill unset component references.
#include "engine/core/GameObject.h"

namespace tether::ComponentExt {

// Fills `component` from `object` when it is unset; returns it.
template <typename T>
T* Cache(Ref<T>& component, const GameObject& object) {
    if (!component) component = object.GetComponent<T>();
    return component.Get();
}

// The same, searching the object and everything below it (inactive objects included).
template <typename T>
T* CacheInChildrens(Ref<T>& component, const GameObject& object) {
    if (!component) component = object.GetComponentInChildren<T>(true);
    return component.Get();
}

}  // namespace tether::ComponentExt
