#include "pooling/PoolableParticle.h"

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
}

void PoolableParticle::OnParticleSystemStopped() { ReturnToPool(); }

}  // namespace tether
