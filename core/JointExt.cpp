#include "core/JointExt.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/math/Rotation.h"
#include "engine/physics/ConfigurableJoint.h"

namespace tether::JointExt {

Quaternion JointFrameRotation(const Vector3& axis, const Vector3& secondaryAxis) {
    const Vector3 right = axis;
    const Vector3 forward = glm::cross(axis, secondaryAxis);
    const Vector3 up = glm::cross(forward, right);
    // Looks along forward (+z of the frame) with `up` as +y; +x then lies along the axis.
    // Parallel or zero axes give a zero forward, and the identity frame rather than NaNs.
    return LookRotation(forward, up);
}

Quaternion DriveTargetRotation(const Vector3& axis, const Vector3& secondaryAxis, const Quaternion& targetRotation,
                               const Quaternion& startRotation, JointSpace space) {
    const Quaternion joint = JointFrameRotation(axis, secondaryAxis);
    const Quaternion r = space == JointSpace::World ? startRotation * glm::inverse(targetRotation)
                                                    : glm::inverse(targetRotation) * startRotation;
    return glm::inverse(joint) * r * joint;
}

void SetTargetRotation(ConfigurableJoint& joint, const Quaternion& targetWorldRotation,
                       const Quaternion& startWorldRotation) {
    if (!joint.GetConfiguredInWorldSpace())
        Log::Error("SetTargetRotation must be used with joints that are configured in world space. For local space "
                   "joints, use SetTargetRotationLocal.",
                   &joint);
    joint.SetTargetRotation(DriveTargetRotation(joint.GetAxis(), joint.GetSecondaryAxis(), targetWorldRotation,
                                                startWorldRotation, JointSpace::World));
}

void SetTargetRotationLocal(ConfigurableJoint& joint, const Quaternion& targetLocalRotation,
                            const Quaternion& startLocalRotation) {
    if (joint.GetConfiguredInWorldSpace())
        Log::Error("SetTargetRotationLocal should not be used with joints that are configured in world space. For "
                   "world space joints, use SetTargetRotation.",
                   &joint);
    joint.SetTargetRotation(DriveTargetRotation(joint.GetAxis(), joint.GetSecondaryAxis(), targetLocalRotation,
                                                startLocalRotation, JointSpace::Local));
}

void SetupAsCharacterJoint(ConfigurableJoint& joint) {
    joint.SetXMotion(ConfigurableJointMotion::Locked);
    joint.SetYMotion(ConfigurableJointMotion::Locked);
    joint.SetZMotion(ConfigurableJointMotion::Locked);
    joint.SetAngularXMotion(ConfigurableJointMotion::Limited);
    joint.SetAngularYMotion(ConfigurableJointMotion::Limited);
    joint.SetAngularZMotion(ConfigurableJointMotion::Limited);
    joint.SetBreakForce(std::numeric_limits<float>::infinity());
    joint.SetBreakTorque(std::numeric_limits<float>::infinity());
    joint.SetRotationDriveMode(RotationDriveMode::Slerp);
    JointDrive drive = joint.GetSlerpDrive();
    drive.maximumForce = std::numeric_limits<float>::max();
    joint.SetSlerpDrive(drive);
}

}  // namespace tether::JointExt
