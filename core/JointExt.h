#pragma once
// Drive targets of configurable joints.
//
// A configurable joint's drive pulls its body towards a target rotation expressed in the
// joint's own frame (x along the joint's axis, y along its secondary axis). These operations
// turn a wanted rotation of the body, world or local, into that target.
#include "engine/math/Math.h"

namespace tether {

enum class JointSpace { World, Local };

namespace JointExt {

// The joint frame's rotation: x along `axis`, y along the secondary axis made orthogonal.
Quaternion JointFrameRotation(const Vector3& axis, const Vector3& secondaryAxis);

// The drive target that makes the joint pull its body from `startRotation` (the body's rotation
// when the joint was made, in `space`) to `targetRotation` (in the same space).
Quaternion DriveTargetRotation(const Vector3& axis, const Vector3& secondaryAxis, const Quaternion& targetRotation,
                               const Quaternion& startRotation, JointSpace space);

}  // namespace JointExt
}  // namespace tether
