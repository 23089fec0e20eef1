/*
 * Builds planes in normalised form, moves them and intersects them with rays. Distances and ray
 * hits are in world units only because each constructor scales the normal to unit length, or to
 * zero when it is too short.
 */
#include "engine/math/Plane.h"

namespace tether {

Plane::Plane(const Vector3& normal, const Vector3& point) { SetNormalAndPosition(normal, point); }

Plane::Plane(const Vector3& normal, float distance) {
    // Scaling the normal scales the equation: the distance scales with it.
    const float len = glm::length(normal);
    if (len > kDirectionEpsilon) {
        // The normal (0, 2, 0) with distance -4 is the plane y = 2, stored as (0, 1, 0) and -2.
        _normal = normal / len;
        _distance = distance / len;
    } else {
        _normal = kVector3Zero;
        _distance = distance;
    }
}

Plane::Plane(const Vector3& a, const Vector3& b, const Vector3& c) {
    SetNormalAndPosition(glm::cross(b - a, c - a), a);
}

void Plane::SetNormalAndPosition(const Vector3& normal, const Vector3& point) {
    _normal = NormalizeOrZero(normal);
    _distance = -glm::dot(_normal, point);
}

Plane Plane::Flipped() const { return Plane(-_normal, -_distance); }

Plane Plane::Translated(const Vector3& offset) const {
    Plane moved = *this;
    moved._distance -= glm::dot(_normal, offset);
    return moved;
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    const float along = glm::dot(ray.Direction(), _normal);
    const float toPlane = -GetDistanceToPoint(ray.Origin());
    // A zero normal also ends up here, as along is then 0.
    if (std::fabs(along) < 1e-7f) {
        enter = 0.0f;
        return false;
    }
    enter = toPlane / along;
    return enter > 0.0f;
}

}  // namespace tether
