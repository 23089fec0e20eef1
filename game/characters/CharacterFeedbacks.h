#pragma once
// An enemy's hit effects from particle pools: a small one at every successful hit, where it
// landed, and a powerful one at death, above the body, facing the player.
#include <limits>

#include "core/Optional.h"
#include "engine/core/ScopedSubscription.h"
#include "engine/math/Math.h"
#include "game/characters/CharacterModule.h"
#include "pooling/PoolObjectReference.h"
#include "pooling/PoolableParticle.h"

namespace tether {

class DamagableCharacter;
struct DamageResult;

class CharacterFeedbacks final : public CharacterModule {
    TETHER_TYPE(CharacterFeedbacks, CharacterModule)

public:
    // An effect that may be left out; authored {"enabled": true, "value": {"pool": <pool>}}.
    using ParticleFx = Optional<PoolObjectReference<PoolableParticle>>;

    // Authoring in code, before Init.
    void SetDamageFx(ParticleFx fx) { _damageFx = std::move(fx); }
    void SetPowerfulDamageFx(ParticleFx fx) { _powerfulDamageFX = std::move(fx); }
    void SetPowerfulDamageMinInterval(float seconds) { _powerfulDamageMinInterval = seconds; }
    void SetPowerfulFXOffset(const Vector3& offset) { _powerfulFXOffset = offset; }

    // Plays the powerful effect at the top centre of the physics rig's bounds plus the offset,
    // turned toward the player, unless it is left out or one played less than the minimum
    // interval ago (scaled time). Answers whether it played. Death calls it.
    bool PlayPowerfulDamage();

protected:
    // An effect switched on without a pool of PoolableParticle is logged and switched off.
    void Init() override;

private:
    void OnDamaged(const DamageResult& result);
    void OnDied(const DamageResult& result);
    // Whether the effect is switched on with a pool of PoolableParticle (built, when asked);
    // switches it off with an error naming `field` when not.
    bool Usable(ParticleFx& fx, const char* field, bool requireBuilt);
    // Takes an effect from the pool, places it at `position` (turned toward `lookAt` when
    // given) and plays it; false when it is left out or the pool gave nothing.
    bool Spawn(ParticleFx& fx, const char* field, const Vector3& position, const Vector3* lookAt = nullptr);

    ParticleFx _damageFx;
    ParticleFx _powerfulDamageFX;
    float _powerfulDamageMinInterval = 0.5f;
    Vector3 _powerfulFXOffset{0.0f, 1.0f, 0.0f};

    Ref<DamagableCharacter> _damagableCharacter;
    float _powerfulDamageLastTime = std::numeric_limits<float>::lowest();
    ScopedSubscription _damagedSubscription;
    ScopedSubscription _diedSubscription;
};

}  // namespace tether
