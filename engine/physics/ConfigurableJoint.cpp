/*
 * Turns the joint's motions, limits and rotation drives into a pair of Bullet constraints between
 * the same bodies: a six-degree-of-freedom one for the limits, and an angular drive that pulls
 * toward the target rotation. LocalBasis supplies the joint frame, CreateConstraints builds the
 * pair and ApplySettings writes the current fields into it. Setters that only change numbers mark
 * the settings as changed, while those that alter the frame call Recapture. The target rotation is
 * applied at once, followed by waking the bodies.
 */
#include "engine/physics/ConfigurableJoint.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/SoftConstraints.h"

#include "engine/reflect/Serializer.h"

namespace tether {

using bullet::ToBt;

namespace {
constexpr float kMaxSwingY = 89.0f;  // the middle Euler axis of the 6-DOF frame must stay below 90°

// Makes a drive fit for the solver: a negative, NaN or infinite spring or damper becomes 0, so a
// spring of -5 has no effect. The force cap treats infinity differently, as a valid request for no
// limit.
bullet::SoftRow Row(const JointDrive& d) {
    auto clean = [](float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; };
    // NaN is tested first because std::max(NaN, 0) returns the NaN.
    const float maxForce = std::isnan(d.maximumForce) ? 0.0f : std::max(d.maximumForce, 0.0f);
    // A cap of the largest float or above becomes Bullet's own infinity constant; smaller caps
    // pass through unchanged.
    return bullet::SoftRow{clean(d.positionSpring), clean(d.positionDamper),
                           maxForce >= std::numeric_limits<float>::max() ? SIMD_INFINITY : maxForce};
}
}  // namespace

// ---- settings -----------------------------------------------------------------------------

#define TETHER_REBUILDING_SETTER(Name, Type, field) \
    void ConfigurableJoint::Set##Name(Type value) { \
        if (field == value) return;                  \
        field = value;                               \
        MarkSettingsChanged();                       \
    }
// Each of these setters leaves early when the value is unchanged, so assigning the same value
// repeatedly does not mark the settings. Values are stored as given; clamping waits until
// ApplySettings, and the getters return the unclamped number.
TETHER_REBUILDING_SETTER(XMotion, ConfigurableJointMotion, _xMotion)
TETHER_REBUILDING_SETTER(YMotion, ConfigurableJointMotion, _yMotion)
TETHER_REBUILDING_SETTER(ZMotion, ConfigurableJointMotion, _zMotion)
TETHER_REBUILDING_SETTER(AngularXMotion, ConfigurableJointMotion, _angularXMotion)
TETHER_REBUILDING_SETTER(AngularYMotion, ConfigurableJointMotion, _angularYMotion)
TETHER_REBUILDING_SETTER(AngularZMotion, ConfigurableJointMotion, _angularZMotion)
TETHER_REBUILDING_SETTER(LinearLimit, const SoftJointLimit&, _linearLimit)
TETHER_REBUILDING_SETTER(LowAngularXLimit, const SoftJointLimit&, _lowAngularXLimit)
TETHER_REBUILDING_SETTER(HighAngularXLimit, const SoftJointLimit&, _highAngularXLimit)
TETHER_REBUILDING_SETTER(AngularYLimit, const SoftJointLimit&, _angularYLimit)
TETHER_REBUILDING_SETTER(AngularZLimit, const SoftJointLimit&, _angularZLimit)
TETHER_REBUILDING_SETTER(RotationDriveMode, RotationDriveMode, _rotationDriveMode)
TETHER_REBUILDING_SETTER(AngularXDrive, const JointDrive&, _angularXDrive)
TETHER_REBUILDING_SETTER(AngularYZDrive, const JointDrive&, _angularYZDrive)
TETHER_REBUILDING_SETTER(SlerpDrive, const JointDrive&, _slerpDrive)
#undef TETHER_REBUILDING_SETTER

void ConfigurableJoint::SetAxis(const Vector3& axis) {
    if (_axis == axis) return;
    _axis = axis;
    // The axes define the joint frame itself, which is captured, so new limits alone would not be
    // enough.
    Recapture();
}

void ConfigurableJoint::SetSecondaryAxis(const Vector3& axis) {
    if (_secondaryAxis == axis) return;
    _secondaryAxis = axis;
    Recapture();
}

void ConfigurableJoint::SetConfiguredInWorldSpace(bool world) {
    if (_configuredInWorldSpace == world) return;
    _configuredInWorldSpace = world;
    // The same axis numbers give another local frame once they are read in the other space.
    Recapture();
}

void ConfigurableJoint::SetTargetRotation(const Quaternion& rotation) {
    // A quaternion without a usable length cannot be normalised, so it is ignored and the previous
    // target stays.
    if (!bullet::IsFinite(rotation) || glm::length(rotation) < 1e-6f) return;
    const Quaternion q = glm::normalize(rotation);
    if (_targetRotation == q) return;
    _targetRotation = q;
    // Only the drive's rest pose moves, so the frame need not be captured again. Without
    // constraints this call does nothing, but the target stays stored for the next ApplySettings.
    ApplySettings();
    WakeBodies();
}

// ---- frame and drives ---------------------------------------------------------------------

Quaternion ConfigurableJoint::LocalBasis() const {
    Vector3 x = glm::length(_axis) > 1e-6f ? glm::normalize(_axis) : kVector3Right;
    Vector3 z = glm::cross(x, _secondaryAxis);
    // The secondary axis is parallel to X or almost zero, so another helper is crossed with X; the
    // 0.9 test avoids picking one that is itself nearly parallel. With both axes at (0, 1, 0), the
    // helper is right, Z becomes (0, 0, -1) and Y becomes (1, 0, 0).
    if (glm::length(z) < 1e-6f) z = glm::cross(x, std::abs(x.y) < 0.9f ? kVector3Up : kVector3Right);
    z = glm::normalize(z);
    const Vector3 y = glm::cross(z, x);
    const Quaternion basis = glm::quat_cast(glm::mat3(x, y, z));
    // World-space axes are taken relative to the body's rotation at set-up.
    if (_configuredInWorldSpace) return glm::inverse(GetTransform().GetRotation()) * basis;
    return basis;
}

// Solves the target equation in the header for r, giving r = r₀ · J · T⁻¹ · J⁻¹ with T the target.
// The inverse reverses the sense: a target of 30° about joint X rests the body at -30° about
// `axis` from the set-up pose. It uses the captured basis, since a fresh LocalBasis in world-space
// mode would follow the body's current rotation.
Quaternion ConfigurableJoint::DriveRestRelativeRotation() const {
    const Quaternion& j = CapturedLocalBasis();
    return InitialRelativeRotation() * j * glm::inverse(_targetRotation) * glm::inverse(j);
}

void ConfigurableJoint::CreateConstraints(const Frames& f, std::vector<std::unique_ptr<btTypedConstraint>>& out) {
    out.push_back(std::make_unique<bullet::SixDofConstraint>(*f.bodyA, *f.bodyB, bullet::ToBt(f.pivotA, f.basisA),
                                                             bullet::ToBt(f.pivotB, f.basisB)));
    // The order of the two pushes is fixed: ApplySettings casts entry 0 to the limits and entry 1
    // to the drive without checking their types.
    out.push_back(std::make_unique<bullet::AngularDriveConstraint>(*f.bodyA, *f.bodyB, ToBt(f.basisA)));
}

void ConfigurableJoint::ApplySettings() {
    if (Constraints().size() < 2) return;
    auto& d6 = static_cast<btGeneric6DofSpring2Constraint&>(*Constraints()[0]);
    auto& drive = static_cast<bullet::AngularDriveConstraint&>(*Constraints()[1]);

    // Bullet reads lower > upper as free and lower == upper as locked.
    auto range = [](ConfigurableJointMotion m, float lo, float hi, float& outLo, float& outHi) {
        switch (m) {
            case ConfigurableJointMotion::Locked: outLo = outHi = 0.0f; return;
            // Sorting the ends matters because a reversed pair would read as free: low 20 and high
            // -10 become -10 to 20.
            case ConfigurableJointMotion::Limited: outLo = std::min(lo, hi); outHi = std::max(lo, hi); return;
            case ConfigurableJointMotion::Free: outLo = 1.0f; outHi = -1.0f; return;
        }
    };
    const float l = std::abs(_linearLimit.limit);
    btVector3 lo, hi;
    range(_xMotion, -l, l, lo[0], hi[0]);
    range(_yMotion, -l, l, lo[1], hi[1]);
    range(_zMotion, -l, l, lo[2], hi[2]);
    d6.setLinearLowerLimit(lo);
    d6.setLinearUpperLimit(hi);
    // Y is capped before conversion to radians, so a limit of 120 acts as 89°, while Z may reach
    // 180°.
    const float y = glm::radians(std::min(std::abs(_angularYLimit.limit), kMaxSwingY));
    const float z = glm::radians(std::min(std::abs(_angularZLimit.limit), 180.0f));
    // X keeps its signed ends and so may be asymmetric, unlike Y and Z. The two vectors are reused
    // here, which is why the linear limits are handed over first.
    range(_angularXMotion, glm::radians(_lowAngularXLimit.limit), glm::radians(_highAngularXLimit.limit), lo[0], hi[0]);
    range(_angularYMotion, -y, y, lo[1], hi[1]);
    range(_angularZMotion, -z, z, lo[2], hi[2]);
    d6.setAngularLowerLimit(lo);
    d6.setAngularUpperLimit(hi);
    for (int i = 0; i < 3; ++i) d6.setBounce(i, std::clamp(_linearLimit.bounciness, 0.0f, 1.0f));
    // Bullet's indices 0 to 2 are linear and 3 to 5 angular, with one bounce per axis. The two
    // ends of X therefore share the larger value: 0.2 and 0.6 give 0.6.
    d6.setBounce(3, std::clamp(std::max(_lowAngularXLimit.bounciness, _highAngularXLimit.bounciness), 0.0f, 1.0f));
    d6.setBounce(4, std::clamp(_angularYLimit.bounciness, 0.0f, 1.0f));
    d6.setBounce(5, std::clamp(_angularZLimit.bounciness, 0.0f, 1.0f));

    // Both branches set all three rows, so switching mode leaves nothing of the previous drive
    // behind.
    if (_rotationDriveMode == RotationDriveMode::Slerp) {
        const bullet::SoftRow s = Row(_slerpDrive);
        drive.SetRows(s, s, s);
    } else {
        const bullet::SoftRow yz = Row(_angularYZDrive);
        drive.SetRows(Row(_angularXDrive), yz, yz);
    }
    // Bullet's body frames sit at the centre of mass and may be turned against the object's. With
    // A and B as the objects' rotations, the relative rotation B⁻¹·A becomes Cb⁻¹·(B⁻¹·A)·Ca in
    // those frames.
    const Quaternion restCom = glm::inverse(CenterOfMassRotationB()) * DriveRestRelativeRotation() * CenterOfMassRotationA();
    drive.SetRestRelative(ToBt(glm::normalize(restCom)));
}

// Fields are registered by member pointer, so access through them runs none of the setters above.
TETHER_REGISTER(ConfigurableJoint) {
    type.Field("axis", &ConfigurableJoint::_axis);
    type.Field("secondaryAxis", &ConfigurableJoint::_secondaryAxis);
    type.Field("configuredInWorldSpace", &ConfigurableJoint::_configuredInWorldSpace);
    type.Field("xMotion", &ConfigurableJoint::_xMotion);
    type.Field("yMotion", &ConfigurableJoint::_yMotion);
    type.Field("zMotion", &ConfigurableJoint::_zMotion);
    type.Field("angularXMotion", &ConfigurableJoint::_angularXMotion);
    type.Field("angularYMotion", &ConfigurableJoint::_angularYMotion);
    type.Field("angularZMotion", &ConfigurableJoint::_angularZMotion);
    type.Field("linearLimit", &ConfigurableJoint::_linearLimit);
    type.Field("lowAngularXLimit", &ConfigurableJoint::_lowAngularXLimit);
    type.Field("highAngularXLimit", &ConfigurableJoint::_highAngularXLimit);
    type.Field("angularYLimit", &ConfigurableJoint::_angularYLimit);
    type.Field("angularZLimit", &ConfigurableJoint::_angularZLimit);
    type.Field("rotationDriveMode", &ConfigurableJoint::_rotationDriveMode);
    type.Field("angularXDrive", &ConfigurableJoint::_angularXDrive);
    type.Field("angularYZDrive", &ConfigurableJoint::_angularYZDrive);
    type.Field("slerpDrive", &ConfigurableJoint::_slerpDrive);
    type.Field("targetRotation", &ConfigurableJoint::_targetRotation);
}

TETHER_REGISTER(JointDrive) {
    type.Field("positionSpring", &JointDrive::positionSpring);
    type.Field("positionDamper", &JointDrive::positionDamper);
    type.Field("maximumForce", &JointDrive::maximumForce);
}

// The same type serves distances and angles: `limit` is a length in the linear limit and degrees
// in the angular ones.
TETHER_REGISTER(SoftJointLimit) {
    type.Field("limit", &SoftJointLimit::limit);
    type.Field("bounciness", &SoftJointLimit::bounciness);
    type.Field("contactDistance", &SoftJointLimit::contactDistance);
}

}  // namespace tether
