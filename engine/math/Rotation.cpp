/*
 * Converts between quaternions, Euler angles, axis-angle pairs and look directions, and
 * interpolates rotations. Inputs are normalised where the maths needs unit length, and degenerate
 * directions fall back to the identity or a substitute axis. The clamped interpolations forward to
 * the unclamped ones, and RotateTowards uses Angle to turn a step in degrees into a factor for
 * SlerpUnclamped.
 */
#include "engine/math/Rotation.h"

#include <cmath>

#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/math/MathUtil.h"

namespace tether {

Quaternion EulerDegrees(const Vector3& d) {
    const Vector3 r = glm::radians(d);
    return glm::angleAxis(r.y, kVector3Up) * glm::angleAxis(r.x, kVector3Right) * glm::angleAxis(r.z, kVector3Forward);
}

Vector3 ToEulerDegrees(const Quaternion& q) {
    float y = 0.0f, x = 0.0f, z = 0.0f;
    // The YXZ extraction matches the multiplication order in EulerDegrees, and the angles come out
    // in the order y, x, z.
    glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
    Vector3 deg = glm::degrees(Vector3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        // fmod keeps the sign, so -90 needs the added turn to become 270.
        deg[i] = std::fmod(deg[i], 360.0f);
        if (deg[i] < 0.0f) deg[i] += 360.0f;
        // Tiny negative noise would otherwise read as almost a full turn: -0.0001 becomes 359.9999
        // and then 0.
        if (deg[i] >= 359.9995f) deg[i] = 0.0f;
    }
    return deg;
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    const Vector3 unit = NormalizeOrZero(axis);
    if (unit == kVector3Zero) return kQuaternionIdentity;
    return glm::angleAxis(degrees * kDeg2Rad, unit);
}

void ToAngleAxis(const Quaternion& rotation, float& degrees, Vector3& axis) {
    Quaternion q = glm::normalize(rotation);
    if (q.w < 0.0f) q = -q;  // the short way: angle in [0, 180]
    degrees = 2.0f * std::acos(Clamp(q.w, -1.0f, 1.0f)) * kRad2Deg;
    axis = NormalizeOrZero(Vector3(q.x, q.y, q.z));
    if (axis == kVector3Zero) axis = kVector3Right;
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = NormalizeOrZero(forward);
    if (f == kVector3Zero) return kQuaternionIdentity;
    const Vector3 right = glm::cross(up, f);
    const float rightLen = glm::length(right);
    // No right vector exists when up is zero or parallel to f, so up is ignored.
    if (rightLen < kDirectionEpsilon) return FromToRotation(kVector3Forward, f);
    const Vector3 r = right / rightLen;
    // The columns are where +X, +Y and +Z end up. Crossing f with r gives an up that is exactly
    // perpendicular to both, even when the given up was tilted.
    const glm::mat3 basis(r, glm::cross(f, r), f);
    return glm::normalize(glm::quat_cast(basis));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = NormalizeOrZero(from);
    const Vector3 b = NormalizeOrZero(to);
    if (a == kVector3Zero || b == kVector3Zero) return kQuaternionIdentity;
    return glm::normalize(glm::rotation(a, b));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // atan2 of the relative rotation stays exact near zero, where acos of a dot product is noise.
    const Quaternion d = glm::inverse(glm::normalize(a)) * glm::normalize(b);
    // The absolute value treats d and -d as the same rotation, which keeps the result within
    // 0..180.
    return 2.0f * std::atan2(glm::length(Vector3(d.x, d.y, d.z)), std::fabs(d.w)) * kRad2Deg;
}

Quaternion Inverse(const Quaternion& rotation) { return glm::inverse(rotation); }

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(glm::normalize(a), glm::normalize(b), t));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // Negating b leaves its rotation unchanged but puts it on a's side, so the blend goes the
    // shorter way.
    const Quaternion end = glm::dot(a, b) < 0.0f ? -b : b;
    const Quaternion q = a * (1.0f - t) + end * t;
    const float len = glm::length(q);
    return len > 0.0f ? q / len : kQuaternionIdentity;
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    // Land on `to` itself, bit for bit, so callers can loop until equal.
    if (angle == 0.0f || maxDegrees >= angle) return to;
    // Being 90 degrees apart with maxDegrees 30 gives a factor of 1/3. The unclamped form is
    // needed for a negative maxDegrees, which turns away from the goal.
    return SlerpUnclamped(from, to, maxDegrees / angle);
}

}  // namespace tether
