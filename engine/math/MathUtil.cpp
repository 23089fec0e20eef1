/*
 * Implements the scalar, angle and vector helpers that need more than a line or two. The angle
 * functions reduce to their scalar counterparts: DeltaAngle finds the shortest signed turn, and
 * the result is fed to a plain interpolation, step or spring. Both SmoothDamp overloads share
 * SpringDecay and keep no state of their own beyond the velocity the caller passes back in.
 */
#include "engine/math/MathUtil.h"

#include <algorithm>

namespace tether {

bool Approximately(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    // The absolute floor, about 9.5e-7, decides while both magnitudes stay below about 0.95; near
    // 1000 the tolerance is about 0.001.
    return std::fabs(b - a) <= std::max(1e-6f * scale, 8.0f * std::numeric_limits<float>::epsilon());
}

float Repeat(float t, float length) {
    // The clamp catches t values just below a multiple of length, where floor rounds up.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    // One full period is there and back, hence twice the length: t = 12 with length 5 wraps to 2,
    // and 5 - |2 - 5| gives 2.
    const float r = Repeat(t, length * 2.0f);
    return length - std::fabs(r - length);
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped difference is 340, which becomes -20; exactly 180 stays positive.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    // The result isn't wrapped: 350 towards 10 by 15 gives 365, and the next such step lands on
    // 10. A negative maxDelta fails the test above and moves away here.
    return MoveTowards(current, current + delta, maxDelta);
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * t;
}

namespace {

// exp(-omega * dt) of the critically damped spring, by its Taylor-fitted rational form: stable
// for any step length and cheaper than std::exp.
float SpringDecay(float omega, float deltaTime) {
    const float x = omega * deltaTime;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // Written as a negation so that a NaN step returns here too.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = SpringDecay(omega, deltaTime);

    const float originalTarget = target;
    // Limiting the gap the spring sees limits its speed: maxSpeed 10 with smoothTime 0.5 lets it
    // pull over at most 5 units. The infinite default leaves the gap as it is.
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;

    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;

    // Passing the target would make the spring ring; land on it instead.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        // The two comparisons agree when an upward move ends above the target or a downward one
        // ends at or below it. Clearing velocity keeps leftover speed out of the next call.
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed) {
    // Restates the target as the equivalent angle nearest current: from 350 towards 10 the spring
    // aims at 370, so results can leave 0..360.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    const float len2 = glm::dot(v, v);
    if (len2 <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(len2));
}

float Angle(const Vector3& from, const Vector3& to) {
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly outside -1..1, where acos returns NaN.
    return std::acos(Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    return Angle(from, to) * Sign(glm::dot(axis, glm::cross(from, to)));
}

Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    const float len2 = glm::dot(onNormal, onNormal);
    if (len2 < std::numeric_limits<float>::epsilon()) return kVector3Zero;
    return onNormal * (glm::dot(v, onNormal) / len2);
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }

Vector3 Reflect(const Vector3& v, const Vector3& normal) { return v - 2.0f * glm::dot(v, normal) * normal; }

Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    // Exact ends: callers compare the final step against the target.
    if (t == 0.0f) return a;
    if (t == 1.0f) return b;
    const float lenA = glm::length(a);
    const float lenB = glm::length(b);
    // A vector this short has no direction to turn, so blend in a straight line.
    if (lenA < kDirectionEpsilon || lenB < kDirectionEpsilon) return LerpUnclamped(a, b, t);

    const Vector3 dirA = a / lenA;
    const Vector3 dirB = b / lenB;
    const float cosTheta = Clamp(glm::dot(dirA, dirB), -1.0f, 1.0f);
    const float length = LerpUnclamped(lenA, lenB, t);
    const float theta = std::acos(cosTheta);
    // Nearly equal directions have too small a cross product to give a reliable axis.
    if (theta < 1e-4f) return NormalizeOrZero(LerpUnclamped(dirA, dirB, t)) * length;

    // Turn dirA within the plane of the two directions; opposite directions have no such
    // plane, so any axis perpendicular to dirA will do.
    Vector3 axis = glm::cross(dirA, dirB);
    // Nearly equal directions have already returned, so a vanishing cross product here means
    // opposite ones.
    if (glm::dot(axis, axis) < 1e-12f) {
        axis = glm::cross(dirA, std::fabs(dirA.x) < 0.9f ? kVector3Right : kVector3Up);
    }
    axis = glm::normalize(axis);
    // Unit vector at a right angle to dirA, on dirB's side; the cosine and sine below sweep from
    // dirA at angle 0 to dirB at theta.
    const Vector3 ortho = glm::cross(axis, dirA);
    const float angle = theta * t;
    return (dirA * std::cos(angle) + ortho * std::sin(angle)) * length;
}

Vector3 Slerp(const Vector3& a, const Vector3& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime, float maxSpeed) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = SpringDecay(omega, deltaTime);

    const Vector3 originalTarget = target;
    const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    const Vector3 clampedTarget = current - change;

    const Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vector3 output = clampedTarget + (change + temp) * decay;

    // A positive dot product means output lies beyond the target as seen from current, the vector
    // form of the scalar crossing test.
    if (glm::dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = kVector3Zero;
    }
    return output;
}

}  // namespace tether
