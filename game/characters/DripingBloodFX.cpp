/*
 * Lays splatter particles along the surfaces that falling drips hit. Awake sizes two reusable
 * buffers and subscribes to the drips' collisions; each callback then copies the events and the
 * live splatters into them, changes rotations and hands the splatters back. If either emitter is
 * missing at Awake, nothing is subscribed and the component stays idle.
 */
#include "game/characters/DripingBloodFX.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Serializer.h"

namespace tether {

void DripingBloodFX::Awake() {
    ParticleSystem* drips = _drips.Get();
    if (!drips || !_splatters) {
        Log::Error("DripingBloodFX on " + GetGameObject().GetName() + " needs its drips and splatters emitters", this);
        return;
    }
    // Resized rather than reserved, because the callback passes the vector's size to GetParticles
    // as the limit. A negative authored value becomes 0.
    _particles.resize(static_cast<std::size_t>(std::max(_maxParticles, 0)));
    // A drip hits at most one thing per step, so the drips' own limit bounds the events.
    _collisionEvents.reserve(static_cast<std::size_t>(std::max(drips->maxParticles, 0)));
    _collisionSubscription = drips->ParticleCollided().SubscribeScoped(this, &DripingBloodFX::OnParticleCollision);
}

void DripingBloodFX::OnParticleCollision(GameObject& other) {
    ParticleSystem* drips = _drips.Get();
    ParticleSystem* splatters = _splatters.Get();
    if (!drips || !splatters) return;
    _collisionEvents.clear();
    const int events = drips->GetCollisionEvents(&other, _collisionEvents);
    const int count = splatters->GetParticles(_particles.data(), static_cast<int>(_particles.size()));
    // The newest splatters take the latest hits; extra events find no splatter to turn.
    const Transform& frame = splatters->GetTransform();
    // Pairs events with splatters from the end of the buffer: with 10 splatters and 3 events,
    // particles 9, 8 and 7 take the normals of events 0, 1 and 2.
    for (int i = 0; i < events && count - 1 - i >= 0; ++i)
        _particles[static_cast<std::size_t>(count - 1 - i)].rotation3D =
            frame.InverseTransformDirection(_collisionEvents[static_cast<std::size_t>(i)].normal);
    splatters->SetParticles(_particles.data(), count);
}

TETHER_REGISTER(DripingBloodFX) {
    type.Field("drips", &DripingBloodFX::_drips)
        .Field("splatters", &DripingBloodFX::_splatters)
        .Field("maxParticles", &DripingBloodFX::_maxParticles);
}

}  // namespace tether
