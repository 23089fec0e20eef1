#pragma once
// Component and asset types that the scene tests author in their fixture files.
#include "engine/assets/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace tether::test {

class Marker final : public Component {
    TETHER_TYPE(Marker, Component)
public:
    float mass = 1.0f;
    Ref<Marker> partner;
    Ref<GameObject> other;
    bool partnerAtAwake = false;
    static inline int sAwakes = 0;
    void Awake() override {
        ++sAwakes;
        partnerAtAwake = static_cast<bool>(partner);
    }
};

class BootSettings final : public Asset {
    TETHER_TYPE(BootSettings, Asset)
public:
    int level = 0;
    static inline BootSettings* sInstance = nullptr;

protected:
    void OnLoaded() override { sInstance = this; }
};

}  // namespace tether::test
