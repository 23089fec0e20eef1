#pragma once
// A half-line: an origin and a unit direction.
#include "engine/math/MathUtil.h"

namespace tether {

class Ray {
public:
    constexpr Ray() = default;
    // direction is normalised; a zero direction stays zero and every point is the origin.
    Ray(const Vector3& origin, const Vector3& direction) : _origin(origin), _direction(NormalizeOrZero(direction)) {}

    const Vector3& Origin() const { return _origin; }
    const Vector3& Direction() const { return _direction; }
    void SetOrigin(const Vector3& origin) { _origin = origin; }
    void SetDirection(const Vector3& direction) { _direction = NormalizeOrZero(direction); }

    // The point `distance` units along the ray (behind the origin for a negative distance).
    Vector3 GetPoint(float distance) const { return _origin + _direction * distance; }

    bool operator==(const Ray&) const = default;

private:
    Vector3 _origin{0.0f, 0.0f, 0.0f};
    Vector3 _direction{0.0f, 0.0f, 1.0f};
};

}  // namespace tether
