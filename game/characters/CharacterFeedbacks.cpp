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

namespace tether {

void CharacterFeedbacks::Init() {
    RequirePool(_damageFx, "damageFx");
    RequirePool(_powerfulDamageFX, "powerfulDamageFX");
    _damagableCharacter = Owner()->Modules().Get<DamagableCharacter>();
    if (DamagableCharacter* character = _damagableCharacter.Get()) {
        _damagedSubscription = character->Damaged().SubscribeScoped(this, &CharacterFeedbacks::OnDamaged);
        _diedSubscription = character->Died().SubscribeScoped(this, &CharacterFeedbacks::OnDied);
    }
}

// Checked once here: a pool error thrown from a damage callback would cut the victim's damage
// step short.
void CharacterFeedbacks::RequirePool(ParticleFx& fx, const char* field) {
    if (!fx.enabled || (fx.value.pool() && !fx.value.IsInvalid())) return;
    Log::Error("CharacterFeedbacks on " + GetGameObject().GetName() + ": " + field +
                   " has no pool of PoolableParticle; the effect is left out",
               this);
    fx.enabled = false;
}

bool CharacterFeedbacks::Spawn(const ParticleFx& fx, const Vector3& position, const Vector3* lookAt) {
    PoolableParticle* effect = fx.value.Get();
    if (!effect) return false;
    Transform& transform = effect->GetTransform();
    transform.SetPosition(position);
    if (lookAt) transform.LookAt(*lookAt);
    if (ParticleSystem* particles = effect->particleSystem()) particles->Play();
    return true;
}

void CharacterFeedbacks::OnDamaged(const DamageResult& result) {
    if (_damageFx) Spawn(_damageFx, result.damage.position);
}

void CharacterFeedbacks::OnDied(const DamageResult&) { PlayPowerfulDamage(); }

bool CharacterFeedbacks::PlayPowerfulDamage() {
    if (!_powerfulDamageFX) return false;
    const float now = static_cast<float>(Time::TimeSinceStart());
    if (now - _powerfulDamageLastTime < _powerfulDamageMinInterval) return false;
    _powerfulDamageLastTime = now;

    Vector3 position = GetTransform().GetPosition();
    if (const RigController* rig = Ragdoll() ? Ragdoll()->PhysicsRig() : nullptr) {
        const Bounds& bounds = rig->GetBounds();
        position = bounds.Center() + Vector3(0.0f, bounds.Extents().y, 0.0f);
    }
    ILevelPlayer* player = ILevelPlayer::Instance();
    const Vector3 playerPosition = player ? player->PlayerTransform().GetPosition() : Vector3(0.0f);
    return Spawn(_powerfulDamageFX, position + _powerfulFXOffset, player ? &playerPosition : nullptr);
}

TETHER_REGISTER(CharacterFeedbacks) {
    type.Field("damageFx", &CharacterFeedbacks::_damageFx)
        .Field("powerfulDamageFX", &CharacterFeedbacks::_powerfulDamageFX)
        .Field("powerfulDamageMinInterval", &CharacterFeedbacks::_powerfulDamageMinInterval)
        .Field("powerfulFXOffset", &CharacterFeedbacks::_powerfulFXOffset);
}

}  // namespace tether
