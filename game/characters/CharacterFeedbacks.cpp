/*
 * Plays pooled particle effects when a character is hurt or dies. Init subscribes to the
 * DamagableCharacter's events; OnDamaged places one effect at the hit, while OnDied goes through
 * PlayPowerfulDamage, which limits how often it plays and picks the place. Both end in Spawn,
 * which lets Usable check the pool before taking a particle from it.
 */
#include "game/characters/CharacterFeedbacks.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Serializer.h"
#include "game/characters/ActiveRagdoll.h"
#include "game/characters/Character.h"
#include "game/characters/DamagableCharacter.h"
#include "game/characters/RigController.h"
#include "game/roles/ILevelPlayer.h"
#include "pooling/PoolObject.h"

namespace tether {

void CharacterFeedbacks::Init() {
    // Pools are built at start-up, but a test or a tool may build them after: only the authoring
    // is checked here.
    Usable(_damageFx, "damageFx", false);
    Usable(_powerfulDamageFX, "powerfulDamageFX", false);
    _damagableCharacter = Owner()->Modules().Get<DamagableCharacter>();
    if (DamagableCharacter* character = _damagableCharacter.Get()) {
        _damagedSubscription = character->Damaged().SubscribeScoped(this, &CharacterFeedbacks::OnDamaged);
        _diedSubscription = character->Died().SubscribeScoped(this, &CharacterFeedbacks::OnDied);
    }
}

// A pool error thrown from a damage callback would cut the victim's damage step short: an
// effect without a usable pool is logged once and switched off instead.
bool CharacterFeedbacks::Usable(ParticleFx& fx, const char* field, bool requireBuilt) {
    if (!fx.enabled) return false;
    const PoolObject* pool = fx.value.pool();
    // The order matters: a null pool is caught by the first test, so the later pool->pool() has an
    // object to ask. An unbuilt pool counts as a fault only when requireBuilt is set.
    const char* fault = !pool || fx.value.IsInvalid() ? " has no pool of PoolableParticle"
                        : requireBuilt && !pool->pool() ? " names a pool that was never built"
                                                        : nullptr;
    if (!fault) return true;
    Log::Error("CharacterFeedbacks on " + GetGameObject().GetName() + ": " + field + fault + "; the effect is left out",
               this);
    // Makes the next call return at the top, which keeps the log to one message per effect.
    fx.enabled = false;
    return false;
}

bool CharacterFeedbacks::Spawn(ParticleFx& fx, const char* field, const Vector3& position, const Vector3* lookAt) {
    // The pool has to be built by now, since Get() is about to draw from it.
    if (!Usable(fx, field, true)) return false;
    PoolableParticle* effect = fx.value.Get();
    if (!effect) return false;
    Transform& transform = effect->GetTransform();
    // Moved before LookAt, because the direction is worked out from where the effect stands.
    transform.SetPosition(position);
    if (lookAt) transform.LookAt(*lookAt);
    if (ParticleSystem* particles = effect->particleSystem()) particles->Play();
    return true;
}

void CharacterFeedbacks::OnDamaged(const DamageResult& result) {
    Spawn(_damageFx, "damageFx", result.damage.position);
}

void CharacterFeedbacks::OnDied(const DamageResult&) { PlayPowerfulDamage(); }

bool CharacterFeedbacks::PlayPowerfulDamage() {
    if (!_powerfulDamageFX) return false;
    const float now = static_cast<float>(Time::TimeSinceStart());
    // With an interval of 0.5 and the last play at 10.0, a call at 10.3 is refused and one at 10.5
    // goes through.
    if (now - _powerfulDamageLastTime < _powerfulDamageMinInterval) return false;
    // Noted before the spawn, so an attempt that yields no particle uses up the interval too.
    _powerfulDamageLastTime = now;

    Vector3 position = GetTransform().GetPosition();
    if (const RigController* rig = Ragdoll() ? Ragdoll()->PhysicsRig() : nullptr) {
        const Bounds& bounds = rig->GetBounds();
        // The middle of the top face of the rig's bounds: a center at height 1 with a half-height
        // of 1 gives 2. Without a physics rig the component's own position serves instead.
        position = bounds.Center() + Vector3(0.0f, bounds.Extents().y, 0.0f);
    }
    ILevelPlayer* player = ILevelPlayer::Instance();
    const Vector3 playerPosition = player ? player->PlayerTransform().GetPosition() : Vector3(0.0f);
    // The effect turns towards the player; with no player the look-at point is null and it keeps
    // the rotation it had. The zero vector above is then only a filler.
    return Spawn(_powerfulDamageFX, "powerfulDamageFX", position + _powerfulFXOffset, player ? &playerPosition : nullptr);
}

TETHER_REGISTER(CharacterFeedbacks) {
    type.Field("damageFx", &CharacterFeedbacks::_damageFx)
        .Field("powerfulDamageFX", &CharacterFeedbacks::_powerfulDamageFX)
        .Field("powerfulDamageMinInterval", &CharacterFeedbacks::_powerfulDamageMinInterval)
        .Field("powerfulFXOffset", &CharacterFeedbacks::_powerfulFXOffset);
}

}  // namespace tether
