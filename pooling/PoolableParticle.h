#pragma once
// A pooled effect: when its emitter has stopped and its particles are gone, it goes back to
// its pool. A scene unload ends it early: an effect handed out for one level must not float
// on into the next.
#include "engine/render/ParticleSystem.h"
#include "pooling/PoolElementBehaviour.h"

namespace tether {

class PoolableParticle : public PoolElementBehaviour {
    TETHER_TYPE(PoolableParticle, PoolElementBehaviour)

public:
    ParticleSystem* particleSystem() const { return _particleSystem.Get(); }
    // Whether the pool has handed this effect out and not taken it back.
    bool HandedOut() const { return _handedOut; }

    void Awake() override;
    void OnGetInPool() override { _handedOut = true; }
    void OnReleaseInPool() override { _handedOut = false; }

private:
    void OnParticleSystemStopped();
    // Its particles are cleared and it returns, whether it was playing or only handed out.
    void OnSceneUnloaded();

    Ref<ParticleSystem> _particleSystem;
    ScopedSubscription _stoppedSubscription;
    ScopedSubscription _unloadSubscription;
    bool _handedOut = false;
};

}  // namespace tether
