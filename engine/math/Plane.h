#pragma once
// An infinite plane: the points p with dot(Normal(), p) + Distance() == 0. The normal is a
// unit vector and points to the plane's positive side.
#include "engine/math/MathUtil.h"
#include "engine/math/Ray.h"

namespace tether {

class Plane {
public:
    // The plane y = 0, facing up.
    constexpr Plane() = default;
    // Through `point`, facing `normal` (normalised here).
    Plane(const Vector3& normal, const Vector3& point);
    // The plane dot(normal, p) + distance == 0, rescaled so the normal is a unit vector.
    Plane(const Vector3& normal, float distance);
    // Through three points; the normal is normalise((b - a) x (c - a)), zero when they are
    // collinear.
    Plane(const Vector3& a, const Vector3& b, const Vector3& c);

    const Vector3& Normal() const { return _normal; }
    float Distance() const { return _distance; }
    void SetNormalAndPosition(const Vector3& normal, const Vector3& point);

    // The same plane facing the other way.
    Plane Flipped() const;
    // The plane moved by `offset`.
    Plane Translated(const Vector3& offset) const;

    // Signed distance: positive on the side the normal points to.
    float GetDistanceToPoint(const Vector3& point) const { return glm::dot(_normal, point) + _distance; }
    // True on the positive side; points on the plane count as the negative side.
    bool GetSide(const Vector3& point) const { return GetDistanceToPoint(point) > 0.0f; }
    bool SameSide(const Vector3& a, const Vector3& b) const { return GetSide(a) == GetSide(b); }
    Vector3 ClosestPointOnPlane(const Vector3& point) const { return point - _normal * GetDistanceToPoint(point); }

    // Where the ray's line meets the plane: enter is the distance along the ray (negative when
    // the plane is behind the origin, 0 when the ray is parallel). True only for a hit in front
    // of the origin.
    bool Raycast(const Ray& ray, float& enter) const;

    bool operator==(const Plane&) const = default;

private:
    Vector3 _normal{0.0f, 1.0f, 0.0f};
    float _distance = 0.0f;
};

}  // namespace tether
