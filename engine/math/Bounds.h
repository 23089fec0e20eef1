#pragma once
// An axis-aligned box: a centre and half-sizes (extents). The default box is a point at the
// origin; Encapsulate grows a box to take in points and other boxes, so a box started at a
// point and grown gives the bounds of a set.
#include "engine/math/MathUtil.h"
#include "engine/math/Ray.h"

namespace tether {

class Bounds {
public:
    constexpr Bounds() = default;
    // size is the full edge length on each axis.
    Bounds(const Vector3& center, const Vector3& size) : _center(center), _extents(size * 0.5f) {}
    static Bounds FromMinMax(const Vector3& min, const Vector3& max);

    const Vector3& Center() const { return _center; }
    const Vector3& Extents() const { return _extents; }
    Vector3 Size() const { return _extents * 2.0f; }
    Vector3 Min() const { return _center - _extents; }
    Vector3 Max() const { return _center + _extents; }
    void SetCenter(const Vector3& center) { _center = center; }
    void SetExtents(const Vector3& extents) { _extents = extents; }
    void SetSize(const Vector3& size) { _extents = size * 0.5f; }
    void SetMinMax(const Vector3& min, const Vector3& max);

    // Grows the box just enough to contain the point or the other box.
    void Encapsulate(const Vector3& point);
    void Encapsulate(const Bounds& other);
    // Grows the size (not the extents) by amount on every axis, or per axis; negative shrinks.
    void Expand(float amount) { _extents += Vector3(amount * 0.5f); }
    void Expand(const Vector3& amount) { _extents += amount * 0.5f; }

    // Points on the faces count as inside.
    bool Contains(const Vector3& point) const;
    // True when the boxes overlap or touch.
    bool Intersects(const Bounds& other) const;
    // Where the ray first enters the box (distance 0 when the origin is inside); false when it
    // misses or the box is behind the origin.
    bool IntersectRay(const Ray& ray, float* distance = nullptr) const;
    // The point of the box nearest to point (point itself when inside).
    Vector3 ClosestPoint(const Vector3& point) const;
    // Squared distance from point to the box; 0 inside.
    float SqrDistance(const Vector3& point) const;

    // The axis-aligned box around this box carried by an affine transform (rotation, scale and
    // translation): how a local box becomes world bounds.
    Bounds Transformed(const Matrix4x4& localToWorld) const;

    bool operator==(const Bounds&) const = default;

private:
    Vector3 _center{0.0f, 0.0f, 0.0f};
    Vector3 _extents{0.0f, 0.0f, 0.0f};
};

}  // namespace tether
