#pragma once
// Unclamped interpolation used by the transform modules (overshooting eases pass through).
#include <cmath>

#include "engine/math/Math.h"
#include "tweening/Axis.h"

namespace tether::tween_math {

inline Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

// Direction turns along the great circle, length changes linearly.
inline Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    const float la = glm::length(a);
    const float lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
    const Vector3 na = a / la;
    const Vector3 nb = b / lb;
    const float dot = glm::clamp(glm::dot(na, nb), -1.0f, 1.0f);
    const float angle = std::acos(dot);
    const float length = la + (lb - la) * t;
    if (angle < 1e-5f) return glm::normalize(LerpUnclamped(na, nb, t)) * length;
    Vector3 axis = glm::cross(na, nb);
    if (glm::dot(axis, axis) < 1e-12f) {
        // Opposite directions: any axis perpendicular to a will do.
        axis = glm::cross(na, std::abs(na.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0));
    }
    const Quaternion turn = glm::angleAxis(angle * t, glm::normalize(axis));
    return (turn * na) * length;
}

// Spherical interpolation along the shorter arc; t outside 0..1 extrapolates.
inline Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, t); }

// Normalised linear interpolation along the shorter arc; t outside 0..1 extrapolates.
inline Quaternion LerpUnclamped(const Quaternion& a, Quaternion b, float t) {
    if (glm::dot(a, b) < 0.0f) b = -b;
    const Quaternion q(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    return glm::normalize(q);
}

// `value` with the axes named in `kept` taken from `current`.
inline Vector3 KeepAxes(Vector3 value, const Vector3& current, Axis kept) {
    if (HasAxis(kept, Axis::X)) value.x = current.x;
    if (HasAxis(kept, Axis::Y)) value.y = current.y;
    if (HasAxis(kept, Axis::Z)) value.z = current.z;
    return value;
}

}  // namespace tether::tween_math
