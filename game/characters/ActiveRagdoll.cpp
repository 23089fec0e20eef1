/*
 * Runs a character made of an animated rig and a physical one. Init prepares bodies, collisions,
 * masses and drives, and the two update methods do nothing until it has finished. From then on
 * FixedUpdate steers the joints while physics is on, and LateUpdate copies the pose while it is
 * off, so only one of them poses the physics rig at a time. Setting the balance flag takes effect
 * at the next step, while SetPhysicsEnabled changes the bodies and the root pin at once.
 */
#include "game/characters/ActiveRagdoll.h"

#include <stdexcept>
#include <vector>

#include "core/JointExt.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Serializer.h"
#include "game/characters/Character.h"
#include "game/characters/RigController.h"

namespace tether {

// Throws when the physics rig or its hips joint is absent, which leaves _initialized false and
// both update methods idle.
void ActiveRagdoll::Init() {
    if (!_physicsRig.Get()) throw std::runtime_error("ActiveRagdoll has no physics rig");
    RigController& physicsRig = *_physicsRig.Get();
    const Transform* hips = physicsRig.Hips().transform();
    // Recorded before any step has turned the hips, because SetTargetRotation later hands it to
    // the joint as the starting reference.
    if (hips) _hipsInitialTargetRotation = hips->GetRotation();

    std::vector<Rigidbody*> bodies;
    if (RigController* animationRig = _animationRig.Get()) animationRig->GetRigidbodies(bodies);
    physicsRig.GetRigidbodies(bodies);
    for (Rigidbody* body : bodies) _solverSettings.Apply(*body);

    std::vector<Collider*> colliders;
    physicsRig.GetColliders(colliders);
    // Starting j at i + 1 visits each pair once: four colliders give six pairs. The inequality
    // test keeps a collider that is listed twice from being paired with itself.
    for (std::size_t i = 0; i < colliders.size(); ++i)
        for (std::size_t j = i + 1; j < colliders.size(); ++j)
            if (colliders[i] != colliders[j]) Physics::IgnoreCollision(*colliders[i], *colliders[j]);

    _physicsHips = physicsRig.Hips().joint();
    if (!_physicsHips.Get()) throw std::runtime_error("Attach ConfigurableJoint to physics hips in order for balance to work");

    // Only x is read, so the character is taken to be scaled uniformly. At scale 2 a body of mass
    // 3 becomes 6. Masses and the balance drive are multiplied in place, so running this twice
    // would apply the scale twice.
    const float scale = Owner()->GetTransform().GetLossyScale().x;
    // The list is gathered again because it also held the animation rig's bodies, whose masses
    // must stay as they are.
    bodies.clear();
    physicsRig.GetRigidbodies(bodies);
    for (Rigidbody* body : bodies) body->SetMass(body->GetMass() * scale);
    _rigDriveSettings.multiplier = scale;
    _groundedBalanceDrive = _groundedBalanceDrive * scale;

    // If physics was switched off before Init, this call creates the pin itself, and the check
    // below then adds no second one.
    SetPhysicsEnabled(true);
    // The switch only acts on a change, and a ragdoll starts with physics on: pin the root here
    // so a figure that starts physical is held together from its first step.
    if (_physicsEnabled && !_fixedHipsJoint.Get()) PinRootToHips();
    _initialized = true;
}

// Without a parent the animation rig no longer follows another object's active state, which is why
// OnEnable and OnDisable switch it by hand.
void ActiveRagdoll::LateInit() {
    if (RigController* animationRig = _animationRig.Get()) animationRig->GetTransform().SetParent(nullptr, true);
}

void ActiveRagdoll::OnEnable() {
    if (RigController* animationRig = _animationRig.Get()) animationRig->GetGameObject().SetActive(true);
}

void ActiveRagdoll::OnDisable() {
    RigController* animationRig = _animationRig.Get();
    if (animationRig && !animationRig->IsDestroying()) animationRig->GetGameObject().SetActive(false);
}

// Mimicking comes before the sync. The sync also runs when mimicking is skipped, so the animation
// rig stays with a limp or kinematic body.
void ActiveRagdoll::FixedUpdate() {
    RigController* physicsRig = _physicsRig.Get();
    RigController* animationRig = _animationRig.Get();
    if (!_initialized || !physicsRig || !animationRig) return;
    _grounded = physicsRig->HasCollision();
    if (ConfigurableJoint* hips = _physicsHips.Get()) {
        // Written on every step, so losing the ground or the balance flag puts a zero drive on the
        // hips at the next step.
        const JointDriveConfig drive = _grounded && _balanceEnabled ? _groundedBalanceDrive : JointDriveConfig::Zero();
        hips->SetAngularXDrive(drive);
        hips->SetAngularYZDrive(drive);
        hips->SetSlerpDrive(drive);
    }
    if (_isActive && _physicsEnabled) physicsRig->PhysicsMimic(*animationRig, _rigDriveSettings);
    animationRig->SyncToPhysics(*physicsRig);
}

void ActiveRagdoll::LateUpdate() {
    if (!_initialized || !_isActive || _physicsEnabled) return;
    RigController* physicsRig = _physicsRig.Get();
    RigController* animationRig = _animationRig.Get();
    if (physicsRig && animationRig) physicsRig->Mimic(*animationRig);
}

// A rotation with pitch 20 and yaw 90 is stored as yaw 90 alone. Until Init has found the hips
// joint, only the stored heading changes.
void ActiveRagdoll::SetTargetRotation(const Quaternion& rotation) {
    _targetRotation = AngleAxis(ToEulerDegrees(rotation).y, kVector3Up);
    if (ConfigurableJoint* hips = _physicsHips.Get())
        JointExt::SetTargetRotation(*hips, _targetRotation, _hipsInitialTargetRotation);
}

void ActiveRagdoll::SetAlignToAnimations(bool align) {
    if (align == _isActive) return;
    _isActive = align;
    // FixedUpdate merely stops mimicking, so the last drives would keep pulling unless they were
    // zeroed here.
    if (!align)
        if (RigController* physicsRig = _physicsRig.Get()) physicsRig->SetJointDrives(RigDriveConfig::Zero());
}

void ActiveRagdoll::SetPhysicsEnabled(bool enabled) {
    // Also keeps a repeated call from adding a second pin.
    if (enabled == _physicsEnabled) return;
    _physicsEnabled = enabled;
    if (RigController* physicsRig = _physicsRig.Get()) {
        std::vector<Rigidbody*> bodies;
        physicsRig->GetRigidbodies(bodies);
        for (Rigidbody* body : bodies) body->SetKinematic(!enabled);
    }
    if (!enabled) {
        if (FixedJoint* pin = _fixedHipsJoint.Get()) Destroy(pin);
        // Cleared here so that the reference is null whether or not Destroy has already taken
        // effect.
        _fixedHipsJoint = nullptr;
    } else {
        PinRootToHips();
    }
}

// Adds a new joint on each call without looking for an old one, so callers must make sure that
// none is held.
void ActiveRagdoll::PinRootToHips() {
    RigController* physicsRig = _physicsRig.Get();
    Rigidbody* hipsBody = physicsRig ? physicsRig->Hips().rigidbody() : nullptr;
    FixedJoint& pin = GetGameObject().AddComponent<FixedJoint>();
    pin.SetConnectedBody(hipsBody);
    _fixedHipsJoint = &pin;
}

TETHER_REGISTER(ActiveRagdoll) {
    type.Field("solverSettings", &ActiveRagdoll::_solverSettings)
        .Field("animationRig", &ActiveRagdoll::_animationRig)
        .Field("physicsRig", &ActiveRagdoll::_physicsRig)
        .Field("groundedBalanceDrive", &ActiveRagdoll::_groundedBalanceDrive)
        .Field("rigDriveSettings", &ActiveRagdoll::_rigDriveSettings);
}

}  // namespace tether
