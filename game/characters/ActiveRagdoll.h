#pragma once
// Makes a figure's physics rig follow its animation rig. Every physics step each physics joint's
// drive is aimed at the matching animated bone's local rotation, so the body moves like the
// animation while still answering forces, ropes and hits; a drive on the hips joint turns the
// body toward a target heading while the feet touch ground; and the animation rig is carried
// along with the physics rig. With physics off the physics bones are kinematic copies of the
// animated pose.
//
// Three independent switches: PhysicsEnabled, AlignToAnimations, BalanceEnabled.
#include "engine/math/Math.h"
#include "game/characters/CharacterModule.h"
#include "game/characters/JointDriveConfig.h"
#include "game/characters/RigDriveConfig.h"
#include "game/characters/SolverSettings.h"

namespace tether {

class ConfigurableJoint;
class FixedJoint;
class RigController;

class ActiveRagdoll final : public CharacterModule {
    TETHER_TYPE(ActiveRagdoll, CharacterModule)

public:
    RigController* AnimationRig() const { return _animationRig.Get(); }
    RigController* PhysicsRig() const { return _physicsRig.Get(); }

    // The heading the body turns to. Only the yaw of a written rotation is kept.
    const Quaternion& TargetRotation() const { return _targetRotation; }
    void SetTargetRotation(const Quaternion& rotation);

    // The hips drive works while grounded and balance is on. Death turns it off for good.
    bool BalanceEnabled() const { return _balanceEnabled; }
    void SetBalanceEnabled(bool enabled) { _balanceEnabled = enabled; }
    bool Grounded() const { return _grounded; }

    // Off: every joint goes limp until it is switched on again and the next step mimics.
    bool AlignToAnimations() const { return _isActive; }
    void SetAlignToAnimations(bool align);

    // On: dynamic bones, the character's root pinned to the hips. Off: kinematic bones copied
    // from the animation after every frame.
    bool PhysicsEnabled() const { return _physicsEnabled; }
    void SetPhysicsEnabled(bool enabled);

    // Settings after Init (scaled by the character's size).
    const JointDriveConfig& GroundedBalanceDrive() const { return _groundedBalanceDrive; }
    const RigDriveConfig& RigDriveSettings() const { return _rigDriveSettings; }

    void LateInit() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void LateUpdate() override;

protected:
    void Init() override;

private:
    void PinRootToHips();

    SolverSettings _solverSettings;
    Ref<RigController> _animationRig;
    Ref<RigController> _physicsRig;
    JointDriveConfig _groundedBalanceDrive = JointDriveConfig::Default();
    RigDriveConfig _rigDriveSettings = RigDriveConfig::Default();

    Quaternion _targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Ref<ConfigurableJoint> _physicsHips;
    Quaternion _hipsInitialTargetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool _isActive = true;
    bool _physicsEnabled = true;
    Ref<FixedJoint> _fixedHipsJoint;
    bool _balanceEnabled = true;
    bool _grounded = false;
    bool _initialized = false;
};

}  // namespace tether
