#pragma once
// A component of which at most one instance exists at a time. A second one destroys its whole
// scene object as it wakes.
//
//     class Music : public MonoSingleton<Music> {
//         TETHER_TYPE(Music, MonoSingleton<Music>)
//     };
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace tether {

template <typename T>
class MonoSingleton : public Component {
    TETHER_TYPE_INLINE(MonoSingleton<T>, Component)

public:
    // The live instance, or null.
    static T* Instance() { return _instance.Get(); }
    static bool IsOnScene() { return _instance.Get() != nullptr; }

    // Derived classes that override these call the base first (or the _Internal forms).
    void Awake() override { Awake_Internal(); }
    void OnDestroy() override { OnDestroy_Internal(); }

protected:
    // Becomes the instance, or destroys this object when another instance exists. Answers
    // whether this one is the instance.
    bool Awake_Internal() {
        if (T* existing = _instance.Get(); existing && existing != this) {
            ::tether::Destroy(&GetGameObject());
            return false;
        }
        _instance = static_cast<T*>(this);
        if (persistent) ::tether::DontDestroyOnLoad(GetGameObject());
        return true;
    }
    // Clears the instance when it is this one.
    bool OnDestroy_Internal() {
        if (_instance.Get() != this) return false;
        _instance.Reset();
        return true;
    }

    // Keep the object across scene loads.
    bool persistent = false;

private:
    static inline Ref<T> _instance;
};

}  // namespace tether
