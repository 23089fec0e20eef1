#include "engine/paths/BezierPath.h"

#include <cmath>

#include "engine/core/Assert.h"

namespace tether {
namespace {

// A handle reaches this share of the distance to the neighbour it points at: short enough not
// to overshoot on uneven spacing, and close to a circle's for evenly spaced anchors on one.
constexpr float kHandleShare = 1.0f / 3.0f;
constexpr float kTiny = 1e-12f;  // squared lengths below this count as zero

// The unit vector from `from` to `to` and the distance, or zero for points in one place.
Vector3 UnitTowards(const Vector3& from, const Vector3& to, float& distance) {
    const Vector3 d = to - from;
    const float squared = glm::dot(d, d);
    if (squared < kTiny) {
        distance = 0.0f;
        return Vector3(0.0f);
    }
    distance = std::sqrt(squared);
    return d / distance;
}

// The handle of an end anchor whose one neighbour has the handle `neighbourHandle` on the
// end's side.
Vector3 EndHandle(const Vector3& end, const Vector3& neighbour, const Vector3& neighbourHandle) {
    float distance = 0.0f, handle = 0.0f;
    const Vector3 chord = UnitTowards(end, neighbour, distance);
    const Vector3 inward = UnitTowards(neighbour, neighbourHandle, handle);  // the neighbour's way towards the end
    if (handle == 0.0f) return end + chord * (distance * kHandleShare);
    // Mirrored across the chord's perpendicular bisector, the neighbour's way towards the end
    // becomes the end's way towards the neighbour.
    const Vector3 mirrored = inward - 2.0f * glm::dot(inward, chord) * chord;
    return end + mirrored * (distance * kHandleShare);
}

}  // namespace

BezierPath::BezierPath(std::span<const Vector3> anchors, bool closed, Controls controls)
    : _anchorCount(anchors.size()), _closed(closed) {
    if (anchors.size() < 2) {
        _points.assign(anchors.begin(), anchors.end());
        return;
    }
    _points.assign((closed ? 3 * anchors.size() : 3 * anchors.size() - 2), Vector3(0.0f));
    for (std::size_t i = 0; i < anchors.size(); ++i) _points[3 * i] = anchors[i];
    if (controls == Controls::Automatic) PlaceAutomaticControls();
    else PlaceStraightControls();
}

std::size_t BezierPath::SegmentCount() const {
    if (_anchorCount < 2) return 0;
    return _closed ? _anchorCount : _anchorCount - 1;
}

std::array<Vector3, 4> BezierPath::Segment(std::size_t segment) const {
    TETHER_ASSERT(segment < SegmentCount(), "Bezier segment out of range");
    const std::size_t i = segment * 3;
    return {_points[i], _points[i + 1], _points[i + 2], _points[Wrap(i + 3)]};
}

Vector3 BezierPath::Evaluate(const std::array<Vector3, 4>& s, float t) {
    const float u = 1.0f - t;
    return u * u * u * s[0] + 3.0f * u * u * t * s[1] + 3.0f * u * t * t * s[2] + t * t * t * s[3];
}

Vector3 BezierPath::Derivative(const std::array<Vector3, 4>& s, float t) {
    const float u = 1.0f - t;
    return 3.0f * u * u * (s[1] - s[0]) + 6.0f * u * t * (s[2] - s[1]) + 3.0f * t * t * (s[3] - s[2]);
}

void BezierPath::PlaceStraightControls() {
    for (std::size_t segment = 0; segment < SegmentCount(); ++segment) {
        const std::size_t i = segment * 3;
        const Vector3 a = _points[i];
        const Vector3 b = _points[Wrap(i + 3)];
        _points[i + 1] = a + (b - a) / 3.0f;
        _points[i + 2] = a + (b - a) * (2.0f / 3.0f);
    }
}

void BezierPath::PlaceAutomaticControls() {
    const std::size_t n = _anchorCount;
    for (std::size_t a = 0; a < n; ++a) {
        const bool hasPrevious = _closed || a > 0;
        const bool hasNext = _closed || a + 1 < n;
        const Vector3 p = Anchor(a);
        float toPrevious = 0.0f, toNext = 0.0f;
        const Vector3 previous = hasPrevious ? UnitTowards(p, Anchor((a + n - 1) % n), toPrevious) : Vector3(0.0f);
        const Vector3 next = hasNext ? UnitTowards(p, Anchor((a + 1) % n), toNext) : Vector3(0.0f);

        // The bisector of the way in and the way out; where they fold back onto each other,
        // whichever way exists.
        Vector3 tangent = next - previous;
        if (glm::dot(tangent, tangent) < kTiny) tangent = glm::dot(next, next) > 0.0f ? next : -previous;
        if (glm::dot(tangent, tangent) > 0.0f) tangent = glm::normalize(tangent);

        if (hasPrevious) _points[_closed ? Wrap(3 * a + 3 * n - 1) : 3 * a - 1] = p - tangent * (toPrevious * kHandleShare);
        if (hasNext) _points[3 * a + 1] = p + tangent * (toNext * kHandleShare);
    }
    if (_closed) return;

    // The ends have one neighbour: each leaves (or arrives) at the mirror image of that
    // neighbour's direction across the chord between them, as an arc through the two would.
    // Two anchors make a straight line.
    if (n == 2) {
        PlaceStraightControls();
        return;
    }
    _points[1] = EndHandle(Anchor(0), Anchor(1), _points[2]);
    const std::size_t last = _points.size() - 1;
    _points[last - 1] = EndHandle(_points[last], _points[last - 3], _points[last - 2]);
}

}  // namespace tether
