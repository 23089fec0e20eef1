#pragma once
// A word over every enemy that dies: a pooled particle word (a ParticleRandomText effect) is
// placed above the body, turned toward the player, and played.
#include "engine/core/Component.h"
#include "engine/core/ScopedSubscription.h"
#include "engine/math/Math.h"
#include "pooling/PoolObjectReference.h"
#include "pooling/PoolableParticle.h"

namespace tether {

class DamagableCharacter;
struct DamageResult;

class KillWords final : public Component {
    TETHER_TYPE(KillWords, Component)

public:
    void SetWordFx(PoolObjectReference<PoolableParticle> fx) { _wordFx = std::move(fx); }
    // Words shown since start-up.
    int Shown() const { return _shown; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnDied(DamagableCharacter& character, const DamageResult& result);

    PoolObjectReference<PoolableParticle> _wordFx;
    // From the top of the body's physics rig (its root without one).
    Vector3 _offset{0.0f, 0.6f, 0.0f};

    int _shown = 0;
    ScopedSubscription _died;
};

}  // namespace tether
