#include "core/JointExt.h"

#include "engine/math/Rotation.h"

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

}  // namespace tether::JointExt
