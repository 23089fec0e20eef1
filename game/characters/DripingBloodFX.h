#pragma once
// Oil dripping from a robot: when a drip lands, the newest splatters turn to lie along the
// surfaces the drips hit. Sits on the drips emitter.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ScopedSubscription.h"
#include "engine/render/ParticleSystem.h"

namespace tether {

class GameObject;

class DripingBloodFX final : public Component {
    TETHER_TYPE(DripingBloodFX, Component)

public:
    // Authoring in code, before the component wakes.
    void SetEmitters(ParticleSystem* drips, ParticleSystem* splatters) {
        _drips = drips;
        _splatters = splatters;
    }
    void SetMaxParticles(int count) { _maxParticles = count; }

    // Makes the buffers and listens to the drips' collisions. Nothing is allocated later.
    void Awake() override;

private:
    void OnParticleCollision(GameObject& other);

    Ref<ParticleSystem> _drips;
    Ref<ParticleSystem> _splatters;
    // The most splatters read and turned per collision.
    int _maxParticles = 50;

    std::vector<Particle> _particles;
    std::vector<ParticleCollisionEvent> _collisionEvents;
    ScopedSubscription _collisionSubscription;
};

}  // namespace tether
