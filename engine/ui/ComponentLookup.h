#pragma once
// Component lookups for the UI's per-frame walks: the type registry's IsA is a short walk of
// base pointers, far cheaper than dynamic_cast on every component of every element.
#include "engine/core/GameObject.h"

namespace tether::ui_detail {

template <typename T>
T* Find(const GameObject& g) {
    const TypeInfo& wanted = T::StaticType();
    for (const auto& c : g.Components())
        if (c->GetType().IsA(wanted)) return static_cast<T*>(c.get());
    return nullptr;
}

template <typename T, typename F>
void ForEach(const GameObject& g, F&& f) {
    const TypeInfo& wanted = T::StaticType();
    for (const auto& c : g.Components())
        if (c->GetType().IsA(wanted)) f(*static_cast<T*>(c.get()));
}

}  // namespace tether::ui_detail
