#pragma once
// Rotations. Euler angles are degrees, applied as a rotation of z about forward, then x about
// right, then y about up (q = Y * X * Z), so yaw never disturbs pitch and roll. Forward is +Z,
// up is +Y. Every function here accepts unnormalised input and returns a unit quaternion.
#include "engine/math/Math.h"

namespace tether {

// ---- Euler angles -----------------------------------------------------------------------

Quaternion EulerDegrees(const Vector3& degrees);
// Angles in [0, 360).
Vector3 ToEulerDegrees(const Quaternion& rotation);

// ---- Construction -----------------------------------------------------------------------

// A rotation of `degrees` about axis (counter-clockwise seen from the axis tip); the identity
// when axis is zero.
Quaternion AngleAxis(float degrees, const Vector3& axis);
// The angle in [0, 180] and the unit axis of a rotation; the axis is +X for the identity.
void ToAngleAxis(const Quaternion& rotation, float& degrees, Vector3& axis);

// The rotation whose forward (+Z) is `forward` and whose up (+Y) is as close to `up` as an
// axis perpendicular to forward can be. Identity for a zero forward; when forward is parallel
// to up, the shortest turn from +Z to forward.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = kVector3Up);

// The shortest rotation turning direction `from` onto direction `to`; identity when either is
// zero. Opposite directions turn half a circle about an axis perpendicular to `from`.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);

// ---- Queries ----------------------------------------------------------------------------

// The angle in degrees, 0..180, of the rotation that takes a to b.
float Angle(const Quaternion& a, const Quaternion& b);
Quaternion Inverse(const Quaternion& rotation);

// ---- Interpolation ----------------------------------------------------------------------
// All take the shorter way round (q and -q are the same rotation).

// Spherical interpolation at a constant angular rate; t outside 0..1 keeps turning past the
// ends.
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
// Normalised linear interpolation: cheaper, not at a constant rate.
Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
// Turns from toward to by at most maxDegrees (away for a negative value); returns `to` itself
// once it is within reach.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

}  // namespace tether
