/*
 * Implements the box operations on top of a stored centre and half-sizes. Growing a box combines
 * corners and lets SetMinMax turn them back into the stored form, while the tests and distances
 * work on corners computed afresh from it.
 */
#include "engine/math/Bounds.h"

#include <algorithm>
#include <utility>

namespace tether {

Bounds Bounds::FromMinMax(const Vector3& min, const Vector3& max) {
    Bounds b;
    b.SetMinMax(min, max);
    return b;
}

// Corners at 1 and 5 on an axis give extent 2 and centre 3. A min above max is stored as a
// negative extent, and Contains then rejects every point.
void Bounds::SetMinMax(const Vector3& min, const Vector3& max) {
    _extents = (max - min) * 0.5f;
    _center = min + _extents;
}

void Bounds::Encapsulate(const Vector3& point) { SetMinMax(glm::min(Min(), point), glm::max(Max(), point)); }

void Bounds::Encapsulate(const Bounds& other) {
    SetMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
}

bool Bounds::Contains(const Vector3& point) const {
    const Vector3 lo = Min(), hi = Max();
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
           point.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    const Vector3 lo = Min(), hi = Max(), otherLo = other.Min(), otherHi = other.Max();
    return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y &&
           lo.z <= otherHi.z && hi.z >= otherLo.z;
}

bool Bounds::IntersectRay(const Ray& ray, float* distance) const {
    // Slabs: intersect the ray's parameter range with each axis's [min, max] in turn.
    const Vector3 lo = Min(), hi = Max();
    const Vector3& o = ray.Origin();
    const Vector3& d = ray.Direction();
    // Starting at 0 leaves out what lies behind the origin: a box there gives a negative tFar and
    // misses.
    float tNear = 0.0f;
    float tFar = kInfinity;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to this pair of faces would divide by almost zero; it can hit only if its
        // origin already lies between them.
        if (std::fabs(d[axis]) < 1e-12f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - o[axis]) / d[axis];
        float t1 = (hi[axis] - o[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        tNear = std::max(tNear, t0);
        tFar = std::min(tFar, t1);
        // Spans of 2..4 on x and 5..7 on y share no parameter, so the ray misses.
        if (tNear > tFar) return false;
    }
    if (distance) *distance = tNear;
    return true;
}

Vector3 Bounds::ClosestPoint(const Vector3& point) const { return glm::clamp(point, Min(), Max()); }

float Bounds::SqrDistance(const Vector3& point) const {
    const Vector3 d = point - ClosestPoint(point);
    return glm::dot(d, d);
}

Bounds Bounds::Transformed(const Matrix4x4& m) const {
    // The centre moves with the transform; each world half-size is the sum of the local
    // half-sizes weighted by the absolute matrix entries.
    const glm::mat3 linear(m);
    // Without absolute values, entries of opposite sign would cancel and shrink the box. A
    // unit-extent box turned 45 degrees about z gets x and y extents of about 1.414.
    const glm::mat3 absolute(glm::abs(linear[0]), glm::abs(linear[1]), glm::abs(linear[2]));
    Bounds out;
    out._center = Vector3(m * Vector4(_center, 1.0f));
    out._extents = absolute * _extents;
    return out;
}

}  // namespace tether
