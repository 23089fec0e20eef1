#pragma once
// A chain of cubic Bezier segments through a list of anchor points, with control points placed
// automatically, in the local space of whatever transform the points were given in.
//
// Layout: anchor, control, control, anchor, ... ; a closed path has one more segment, from the
// last anchor back to the first, and its last two controls belong to that segment.
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "engine/math/Math.h"

namespace tether {

class BezierPath {
public:
    // How the control points are placed.
    enum class Controls {
        // Smooth through every anchor: each anchor's tangent bisects the directions to its
        // neighbours, its handles reach a third of the way to them; the ends of an open path
        // aim at their neighbour's near handle.
        Automatic,
        // Straight from anchor to anchor: the handles lie on the chords, at a third and two
        // thirds, so the curve is the polyline of the anchors.
        Straight,
    };

    BezierPath() = default;
    // Consecutive equal anchors are kept: they make a segment of length 0 and a corner.
    explicit BezierPath(std::span<const Vector3> anchors, bool closed = false, Controls controls = Controls::Automatic);

    bool IsClosed() const { return _closed; }
    std::size_t AnchorCount() const { return _anchorCount; }
    // Segments between anchors: anchors - 1 open, anchors closed (0 for fewer than two anchors).
    std::size_t SegmentCount() const;
    // Every anchor and control point in the layout above.
    const std::vector<Vector3>& Points() const { return _points; }
    Vector3 Anchor(std::size_t index) const { return _points[index * 3]; }

    // The four points of one segment: start anchor, its handle, the end anchor's handle, end.
    std::array<Vector3, 4> Segment(std::size_t segment) const;
    static Vector3 Evaluate(const std::array<Vector3, 4>& segment, float t);
    // The derivative along the segment's parameter, not normalised (zero where a handle sits
    // on its anchor).
    static Vector3 Derivative(const std::array<Vector3, 4>& segment, float t);

private:
    void PlaceAutomaticControls();
    void PlaceStraightControls();
    // Points of a closed path wrap; this is the index into _points.
    std::size_t Wrap(std::size_t index) const { return index % _points.size(); }

    std::vector<Vector3> _points;
    std::size_t _anchorCount = 0;
    bool _closed = false;
};

}  // namespace tether
