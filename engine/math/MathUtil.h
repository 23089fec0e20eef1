#pragma once
// Scalar and vector helpers. Angles are degrees. Interpolations clamp their factor to 0..1
// unless the name ends in Unclamped; the same names are overloaded for floats, vectors,
// quaternions (Rotation.h) and colours (Color.h), so generic code can call Lerp(a, b, t) on
// any animatable value.
#include <cmath>
#include <limits>

#include "engine/math/Math.h"

namespace tether {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Below this length a vector has no usable direction.
inline constexpr float kDirectionEpsilon = 1e-5f;

// ---- Scalars ----------------------------------------------------------------------------

// min wins when value < min, then max when value > max (also when min > max).
constexpr float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
constexpr int Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
// Where value lies between a and b, in 0..1; 0 when a == b.
constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

// 1 for zero and positive values, -1 for negative ones.
constexpr float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

// Equal within a tolerance relative to the magnitudes (and an absolute floor near zero).
bool Approximately(float a, float b);

// Moves current toward target by at most maxDelta, never past it. A negative maxDelta moves away.
constexpr float MoveTowards(float current, float target, float maxDelta) {
    const float diff = target - current;
    if ((diff >= 0.0f ? diff : -diff) <= maxDelta) return target;
    return current + (diff >= 0.0f ? maxDelta : -maxDelta);
}

// t wrapped into [0, length): Repeat(7, 5) == 2, Repeat(-1, 5) == 4. length must be positive.
float Repeat(float t, float length);
// t bounced back and forth in [0, length]: PingPong(7, 5) == 3. length must be positive.
float PingPong(float t, float length);

// The shortest signed difference from current to target, in [-180, 180].
float DeltaAngle(float current, float target);
// Lerp along the shortest way around the circle; t clamped to 0..1.
float LerpAngle(float a, float b, float t);
// MoveTowards along the shortest way around the circle; lands exactly on target.
float MoveTowardsAngle(float current, float target, float maxDelta);

// Hermite ease (zero slope at both ends) from `from` to `to`; t clamped to 0..1.
float SmoothStep(float from, float to, float t);

// Critically damped spring toward target, reaching it in about smoothTime seconds. velocity
// is the caller's state, carried from call to call; maxSpeed caps the speed; deltaTime <= 0
// leaves current and velocity as they are. Never overshoots.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kInfinity);
// The same on angles in degrees, the shortest way around.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed = kInfinity);

// ---- Vectors ----------------------------------------------------------------------------

template <glm::length_t L>
glm::vec<L, float> LerpUnclamped(const glm::vec<L, float>& a, const glm::vec<L, float>& b, float t) {
    return a + (b - a) * t;
}
template <glm::length_t L>
glm::vec<L, float> Lerp(const glm::vec<L, float>& a, const glm::vec<L, float>& b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

// The unit vector along v, or zero when v is shorter than kDirectionEpsilon (never NaN).
template <glm::length_t L>
glm::vec<L, float> NormalizeOrZero(const glm::vec<L, float>& v) {
    const float len = glm::length(v);
    return len > kDirectionEpsilon ? v / len : glm::vec<L, float>(0.0f);
}

// Moves current toward target by at most maxDistance along the straight line.
template <glm::length_t L>
glm::vec<L, float> MoveTowards(const glm::vec<L, float>& current, const glm::vec<L, float>& target,
                               float maxDistance) {
    const glm::vec<L, float> diff = target - current;
    const float dist = glm::length(diff);
    if (dist <= maxDistance || dist == 0.0f) return target;
    return current + diff / dist * maxDistance;
}

// v shortened to maxLength when longer.
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
// The unsigned angle between two directions in degrees, 0..180; 0 when either is zero.
float Angle(const Vector3& from, const Vector3& to);
// Angle(from, to) signed by the turn's sense about axis (positive = counter-clockwise seen
// from the tip of axis).
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
// v projected onto the line along onNormal (zero when onNormal is zero).
Vector3 Project(const Vector3& v, const Vector3& onNormal);
// v with its component along planeNormal removed.
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
// v mirrored about the plane with the given unit normal.
Vector3 Reflect(const Vector3& v, const Vector3& normal);

// Spherical interpolation of vectors: the direction turns at a constant rate from a to b and
// the length changes linearly. Unclamped t extrapolates the turn.
Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
Vector3 Slerp(const Vector3& a, const Vector3& b, float t);

// SmoothDamp per vector: the same spring with maxSpeed capping the speed along the path.
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime, float maxSpeed = kInfinity);

}  // namespace tether
