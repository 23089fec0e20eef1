#pragma once
// A Bezier path sampled into straight segments, kept in the local space of a transform so that
// it moves, turns and scales with it. Every query answers in world space.
//
// Time is normalised distance along the path: 0 at the first vertex, 1 at the end of the whole
// length (measured in local space, so exact in the world under uniform scale). Open paths stop
// at their ends; closed paths wrap around.
//
// Sampling keeps every anchor and adds a vertex wherever the curve has turned by the maximum
// angle error since the last one: no segment's direction differs from the one before by more
// than that bound, nor from the curve's own direction at its start by more than half of it.
// A corner (an anchor the curve passes without a common tangent) holds two vertices in one
// place, one for the way in and one for the way out, so that directions change exactly there.
#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Bounds.h"

namespace tether {

class BezierPath;
class Transform;

class VertexPath {
public:
    // An empty path: no vertices, length 0; its points are its space's origin.
    VertexPath() = default;
    // Samples `bezier`, whose points are in the local space of `space` (null: the world).
    // maxAngleError is in radians and must be positive; vertices closer than minVertexSpacing
    // to the one before are left out, except at anchors.
    VertexPath(const BezierPath& bezier, const Transform* space, float maxAngleError, float minVertexSpacing = 0.0f);

    // Samples again into the buffers this path already holds (no allocation once they are big
    // enough).
    void Sample(const BezierPath& bezier, const Transform* space, float maxAngleError, float minVertexSpacing = 0.0f);

    bool IsClosed() const { return _closed; }
    std::size_t PointCount() const { return _points.size(); }
    // The vertices in the space's local coordinates. A closed path does not repeat its first.
    const std::vector<Vector3>& LocalPoints() const { return _points; }
    // The transform the path is relative to; null for a world path or once it is destroyed (the
    // path then answers in its local coordinates).
    const Transform* Space() const { return _space.Get(); }

    // Length along the vertices, in local units (O(1)) and in world units (O(vertices)).
    float LocalLength() const { return _distances.empty() ? 0.0f : _distances.back(); }
    float Length() const;
    // The world box around every vertex (O(vertices)); a point at the origin when empty.
    Bounds GetBounds() const;

    Vector3 GetPoint(std::size_t index) const;
    Vector3 GetPointAtTime(float time) const;
    // The unit direction of travel, blended along each segment between the curve's directions
    // at its ends. Without any (a single point): the space's forward.
    Vector3 GetDirectionAtTime(float time) const;
    // The time of the path's point nearest to `worldPoint` (O(vertices), measured in world
    // space); 0 for a path without length.
    float GetClosestTimeOnPath(const Vector3& worldPoint) const;

private:
    struct Location {
        std::size_t segment;
        float fraction;  // 0..1 along the segment
    };
    Location Locate(float time) const;
    std::size_t SegmentCount() const;
    std::size_t SegmentEnd(std::size_t segment) const { return (segment + 1) % _points.size(); }
    const Matrix4x4& ToWorld() const;
    struct Limits;
    void SampleSegment(const std::array<Vector3, 4>& segment, const Limits& limits);
    // Whether a segment from the last vertex to `point` keeps the turns within the limits.
    bool WithinBound(const Vector3& point, const Limits& limits) const;
    void Emit(const Vector3& point, const Vector3& tangent);

    std::vector<Vector3> _points;
    std::vector<Vector3> _tangents;   // unit, or zero where the curve has no direction
    std::vector<float> _distances;    // local distance to each segment's start, and the total
    std::size_t _lastLongSegment = 0;  // the end of the path belongs to the last segment with a length
    Ref<const Transform> _space;
    bool _closed = false;
};

}  // namespace tether
