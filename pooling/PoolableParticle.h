#pragma once
// A pooled effect: when its emitter has stopped and its particles are gone, it goes back to
// its pool.
#include "engine/render/ParticleSystem.h"
#include "pooling/PoolElementBehaviour.h"

namespace tether {

class PoolableParticle : public PoolElementBehaviour {
    TETHER_TYPE(PoolableParticle, PoolElementBehaviour)

public:
    ParticleSystem* particleSystem() const { return _particleSystem.Get(); }

    void Awake() override;

private:
    void OnParticleSystemStopped();

    Ref<ParticleSystem> _particleSystem;
    ScopedSubscription _stoppedSubscription;
};

}  // namespace tether
