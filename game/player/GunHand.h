#pragma once
// The arm that holds the gun: mounts it and plays the shot, walk and jump animations.
#include <string>

#include "engine/core/Component.h"

namespace tether {

class Animator;
class Gun;

class GunHand : public Component {
    TETHER_TYPE(GunHand, Component)

public:
    // Turned toward the aim by the player camera.
    Transform* AimingAxis() const { return _aimingAxis.Get(); }
    Gun* CurrentGun() const { return _currentGun.Get(); }

    // Destroys the gun mounted before, then mounts `gun` at the holder and plays the shot
    // animation on its every shot.
    void SetGun(Gun& gun);
    void PlayShootAnimation();
    // `speedNormalized` is clamped to 0..1.
    void SetWalkingSpeed(float speedNormalized);
    void SetJumpState(bool isInJump);

    void Awake() override;
    void OnDestroy() override;

    // Authoring in code.
    void SetParts(Animator* animator, Transform* gunHolder, Transform* aimingAxis);

private:
    void ReleaseGun();

    // Authored.
    Ref<Animator> _animator;
    Ref<Transform> _gunHolder;
    std::string _shootTrigger = "Shoot";
    std::string _speedFloat = "Speed";
    std::string _jumpBool = "IsJumping";
    Ref<Transform> _aimingAxis;

    // Run time.
    int _shootHash = 0;
    int _speedHash = 0;
    int _jumpHash = 0;
    Ref<Gun> _currentGun;
};

}  // namespace tether
