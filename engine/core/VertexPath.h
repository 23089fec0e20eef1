#pragma once
// A path through authored points, straight from one point to the next (and back to the first
// when closed), laid out in its object's local space so that it moves with the object.
//
// Samplers address it by normalized distance: 0 is the first point, 1 the end of the whole
// length. Open paths stop at their ends; closed paths wrap around. Distances are measured in
// local space, so they are exact along the world path under uniform scale.
#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace tether {

class VertexPath final : public Component {
    TETHER_TYPE(VertexPath, Component)

public:
    // A world-space point of the path and the unit direction of travel there.
    struct Point {
        Vector3 position{0.0f};
        Vector3 direction{0.0f, 0.0f, 1.0f};
    };

    const std::vector<Vector3>& LocalPoints() const { return _points; }
    void SetLocalPoints(std::vector<Vector3> points);
    bool IsClosed() const { return _closed; }
    void SetClosed(bool closed);

    // The total length in local units.
    float LocalLength() const;

    // The point at `normalizedDistance` along the whole length. Without points: the object's
    // own position and forward; with all points in one place: that place and the forward.
    Point GetPointAtDistance(float normalizedDistance) const;

private:
    void Rebuild() const;
    std::size_t SegmentCount() const;
    const Vector3& SegmentEnd(std::size_t segment) const { return _points[(segment + 1) % _points.size()]; }

    std::vector<Vector3> _points;
    bool _closed = false;

    // Distance from the first point to the start of each segment, and the total at the end.
    mutable std::vector<float> _cumulative;
    mutable std::size_t _lastLongSegment = 0;  // the last segment of non-zero length
    mutable bool _dirty = true;
};

}  // namespace tether
