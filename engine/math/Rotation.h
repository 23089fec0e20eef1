#pragma once
// Euler angles in degrees. Order: a rotation of z about forward, then x about right, then y
// about up (q = Y * X * Z), so yaw never disturbs pitch and roll.
#include "engine/math/Math.h"

namespace tether {

Quaternion EulerDegrees(const Vector3& degrees);
// Angles in [0, 360).
Vector3 ToEulerDegrees(const Quaternion& rotation);

}  // namespace tether
