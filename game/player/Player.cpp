/*
 * Registers itself as the level's player on waking and turns level events into orders for the
 * weapon controller found in Init. TakeDamage records the one fatal hit before announcing it, and
 * Killer reads that record back. A transition cuts the unfinished rope and then listens to the
 * path's events, which drive the hand's jump pose. Without a weapon controller the shooting, rope
 * and pose orders are skipped.
 */
#include "game/player/Player.h"

#include <stdexcept>

#include "core/ExecutionOrder.h"
#include "game/characters/DamagableCharacter.h"
#include "game/player/GunHand.h"
#include "game/player/PlayerWeaponController.h"

namespace tether {

TETHER_REGISTER(Player) { type.ExecutionOrder(ExecutionOrder::Player); }

void Player::Awake() { ILevelPlayer::SetInstance(this); }

void Player::Init() { _weaponController = Owner()->Modules().Get<PlayerWeaponController>(); }

Transform& Player::PlayerTransform() {
    Character* owner = Owner();
    return owner ? owner->GetTransform() : GetTransform();
}

DamageResult Player::TakeDamage(const Damage& damage) {
    // Only an enemy's strike counts; a dealer is an enemy when it is a character's health.
    if (_dead || !dynamic_cast<DamagableCharacter*>(damage.dealer)) return DamageResult::Fail(damage);
    // Set before the callbacks run, so a second hit dealt from inside one of them fails instead of
    // killing twice.
    _dead = true;
    _deathDamageResult = DamageResult::Success(damage, true, *this);
    _killer = dynamic_cast<Component*>(damage.dealer);
    _died.Invoke();
    RaiseDied();
    return _deathDamageResult;
}

// The stored dealer is a plain pointer, so it is handed out only while the tracked component still
// exists and is not being destroyed.
IDamagable* Player::Killer() const {
    const Component* killer = _killer.Get();
    return killer && !killer->IsDestroying() ? _deathDamageResult.damage.dealer : nullptr;
}

void Player::OnActorActivated() { SetCanShoot(true); }
void Player::OnActorDeactivated() { SetCanShoot(false); }

void Player::SetCanShoot(bool canShoot) {
    if (PlayerWeaponController* weapon = _weaponController.Get()) weapon->SetCanShoot(canShoot);
}

void Player::OnTransitionStarted(TransitionPath& path) {
    TimeEventDefinition unused;
    // Both events are checked before anything changes, so a path that throws leaves the ropes and
    // the event subscription as they were.
    if (!path.TryGetEvent(TransitionEventType::JumpStarted, unused) ||
        !path.TryGetEvent(TransitionEventType::JumpEnding, unused))
        throw std::logic_error("No jump start and jump ending events defined for player transition");
    if (PlayerWeaponController* weapon = _weaponController.Get()) weapon->DestroyCurrentConnectionIfPresented();
    _transitionEvents = path.EventInvoked().SubscribeScoped(this, &Player::OnTransitionEvent);
}

void Player::OnTransitionEvent(const TimeEventDefinition& event) {
    PlayerWeaponController* weapon = _weaponController.Get();
    if (!weapon) return;
    GunHand* hand = weapon->Hand();
    switch (event.Type) {
    case TransitionEventType::JumpStarted:
        weapon->DestoryActiveConnections();
        if (hand) hand->SetJumpState(true);
        break;
    case TransitionEventType::JumpEnding:
        if (hand) hand->SetJumpState(false);
        break;
    default:
        break;
    }
}

}  // namespace tether
