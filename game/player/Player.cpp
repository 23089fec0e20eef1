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
    _dead = true;
    _deathDamageResult = DamageResult::Success(damage, true, *this);
    _killer = dynamic_cast<Component*>(damage.dealer);
    _died.Invoke();
    RaiseDied();
    return _deathDamageResult;
}

IDamagable* Player::Killer() const {
    const Component* killer = _killer.Get();
    return killer && !killer->IsDestroying() ? _deathDamageResult.damage.dealer : nullptr;
}

void Player::OnActorActivated() { SetCanShoot(true); }
void Player::OnActorDeactivated() { SetCanShoot(false); }

void Player::SetCanShoot(bool canShoot) {
    if (PlayerWeaponController* weapon = _weaponController.Get()) weapon->SetCanShoot(canShoot);
}

void Player::OnTransitionStarted(bool pathHasJumpStart, bool pathHasJumpEnding) {
    if (!pathHasJumpStart || !pathHasJumpEnding)
        throw std::logic_error("No jump start and jump ending events defined for player transition");
    if (PlayerWeaponController* weapon = _weaponController.Get()) weapon->DestroyCurrentConnectionIfPresented();
}

void Player::OnJumpStarted() {
    PlayerWeaponController* weapon = _weaponController.Get();
    if (!weapon) return;
    weapon->DestoryActiveConnections();
    if (GunHand* hand = weapon->Hand()) hand->SetJumpState(true);
}

void Player::OnJumpEnding() {
    PlayerWeaponController* weapon = _weaponController.Get();
    if (GunHand* hand = weapon ? weapon->Hand() : nullptr) hand->SetJumpState(false);
}

}  // namespace tether
