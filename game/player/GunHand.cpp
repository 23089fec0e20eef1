/*
 * Mounts one gun at a time on the hand and passes its shots, together with walk and jump states,
 * to the animator. SetGun releases the previous gun before subscribing to the new one, and each
 * subscription is undone either by ReleaseGun or by OnDestroy. The animator is optional: without
 * it the animation calls do nothing.
 */
#include "game/player/GunHand.h"

#include <algorithm>

#include "engine/animation/AnimationHash.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Serializer.h"
#include "game/player/Gun.h"

namespace tether {

TETHER_REGISTER(GunHand) {
    type.Field("animator", &GunHand::_animator);
    type.Field("gunHolder", &GunHand::_gunHolder);
    type.Field("shootTrigger", &GunHand::_shootTrigger);
    type.Field("speedFloat", &GunHand::_speedFloat);
    type.Field("jumpBool", &GunHand::_jumpBool);
    type.Field("aimingAxis", &GunHand::_aimingAxis);
}

void GunHand::SetParts(Animator* animator, Transform* gunHolder, Transform* aimingAxis) {
    _animator = animator;
    _gunHolder = gunHolder;
    _aimingAxis = aimingAxis;
}

// The authored names are hashed once here, so a name changed afterwards has no effect on the
// animation calls.
void GunHand::Awake() {
    _shootHash = AnimationHash(_shootTrigger);
    _speedHash = AnimationHash(_speedFloat);
    _jumpHash = AnimationHash(_jumpBool);
}

void GunHand::OnDestroy() {
    if (Gun* gun = _currentGun.Get()) gun->Shooted().Unsubscribe(this, &GunHand::PlayShootAnimation);
}

void GunHand::ReleaseGun() {
    Gun* old = _currentGun.Get();
    if (!old) return;
    old->Shooted().Unsubscribe(this, &GunHand::PlayShootAnimation);
    Destroy(&old->GetGameObject());
    _currentGun = nullptr;
}

// The early return matters: mounting the current gun again would otherwise make ReleaseGun destroy
// the very gun being mounted.
void GunHand::SetGun(Gun& gun) {
    if (&gun == _currentGun.Get()) return;
    ReleaseGun();
    Transform& gunTransform = gun.GetTransform();
    // Without a holder the gun hangs on the hand's own transform. The local reset below discards
    // whatever offset, turn or scale it had.
    gunTransform.SetParent(_gunHolder ? _gunHolder.Get() : &GetTransform(), false);
    gunTransform.SetLocalPosition(Vector3(0.0f));
    gunTransform.SetLocalRotation(Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    gunTransform.SetLocalScale(Vector3(1.0f));
    _currentGun = &gun;
    gun.Shooted().Subscribe(this, &GunHand::PlayShootAnimation);
}

void GunHand::PlayShootAnimation() {
    if (_animator) _animator->SetTrigger(_shootHash);
}

void GunHand::SetWalkingSpeed(float speedNormalized) {
    if (_animator) _animator->SetFloat(_speedHash, std::clamp(speedNormalized, 0.0f, 1.0f));
}

void GunHand::SetJumpState(bool isInJump) {
    if (_animator) _animator->SetBool(_jumpHash, isInJump);
}

}  // namespace tether
