#include "pooling/PoolableParticle.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace tether {

TETHER_REGISTER(PoolableParticle) {}

void PoolableParticle::Awake() {
    ParticleSystem* ps = GetGameObject().GetComponent<ParticleSystem>();
    if (!ps) {
        Log::Error("PoolableParticle needs a ParticleSystem on " + GetGameObject().GetName(), this);
        return;
    }
    _particleSystem = ps;
    ps->stopAction = ParticleStopAction::Callback;
    _stoppedSubscription = ps->Stopped().SubscribeScoped([this] { OnParticleSystemStopped(); });
    // Effects wait in the persistent holder of their pool, so no unload takes them along.
    _unloadSubscription = Engine::Current().SceneUnloaded().SubscribeScoped([this](Scene&) { OnSceneUnloaded(); });
}

void PoolableParticle::OnParticleSystemStopped() { ReturnToPool(); }

void PoolableParticle::OnSceneUnloaded() {
    if (!_handedOut) return;
    // A playing system stops with its particles cleared, which returns it through Stopped.
    if (ParticleSystem* ps = _particleSystem.Get()) ps->Stop(true);
    if (_handedOut) ReturnToPool();
}

}  // namespace tether
