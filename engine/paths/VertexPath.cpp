#include "engine/paths/VertexPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Assert.h"
#include "engine/core/Transform.h"
#include "engine/paths/BezierPath.h"

namespace tether {
namespace {

constexpr float kTiny = 1e-12f;            // squared lengths below this count as zero
constexpr float kSameDirection = 0.99999f;  // cosine above which two tangents are one
constexpr std::size_t kMaxStepsPerSegment = 1024;

const Matrix4x4 kIdentity(1.0f);

Vector3 UnitOrZero(const Vector3& v) {
    const float squared = glm::dot(v, v);
    return squared < kTiny ? Vector3(0.0f) : v / std::sqrt(squared);
}

// The curve's direction at t; where a handle sits on its anchor the derivative vanishes, and
// the direction is the one the curve leaves or arrives in.
Vector3 TangentAt(const std::array<Vector3, 4>& s, float t) {
    Vector3 tangent = UnitOrZero(BezierPath::Derivative(s, t));
    if (tangent == Vector3(0.0f)) tangent = UnitOrZero(t < 0.5f ? s[2] - s[0] : s[3] - s[1]);
    if (tangent == Vector3(0.0f)) tangent = UnitOrZero(s[3] - s[0]);
    return tangent;
}

// An upper bound of how far a segment's direction turns: its derivative is a quadratic Bezier
// curve of the three handle legs, so the direction stays within their turns.
float TurnBound(const std::array<Vector3, 4>& s) {
    const Vector3 legs[] = {UnitOrZero(s[1] - s[0]), UnitOrZero(s[2] - s[1]), UnitOrZero(s[3] - s[2])};
    float turn = 0.0f;
    const Vector3* previous = nullptr;
    for (const Vector3& leg : legs) {
        if (leg == Vector3(0.0f)) continue;
        if (previous) turn += std::acos(std::clamp(glm::dot(*previous, leg), -1.0f, 1.0f));
        previous = &leg;
    }
    return turn;
}

bool IsPoint(const std::array<Vector3, 4>& s) { return s[0] == s[1] && s[1] == s[2] && s[2] == s[3]; }

}  // namespace

VertexPath::VertexPath(const BezierPath& bezier, const Transform* space, float maxAngleError, float minVertexSpacing) {
    Sample(bezier, space, maxAngleError, minVertexSpacing);
}

void VertexPath::Emit(const Vector3& point, const Vector3& tangent) {
    // An anchor ends one segment and starts the next: once where both agree on the direction,
    // twice at a corner.
    if (!_points.empty() && _points.back() == point &&
        (tangent == Vector3(0.0f) || glm::dot(_tangents.back(), tangent) > kSameDirection))
        return;
    _points.push_back(point);
    _tangents.push_back(tangent);
}

struct VertexPath::Limits {
    float cosHalfError;  // a new segment's largest turn from the curve's direction at its start
    float cosError;      // and from the segment before it
    float minSpacingSquared;
    float stepTurn;  // how far the curve may turn between two looks of the fine walk
};

bool VertexPath::WithinBound(const Vector3& point, const Limits& limits) const {
    const Vector3& from = _points.back();
    const Vector3 chord = UnitOrZero(point - from);
    if (chord == Vector3(0.0f)) return true;
    const std::size_t count = _points.size();
    const Vector3 before = count > 1 ? UnitOrZero(from - _points[count - 2]) : Vector3(0.0f);
    const Vector3& tangent = _tangents.back();
    return (tangent == Vector3(0.0f) || glm::dot(chord, tangent) >= limits.cosHalfError) &&
           (before == Vector3(0.0f) || glm::dot(chord, before) >= limits.cosError);
}

void VertexPath::SampleSegment(const std::array<Vector3, 4>& segment, const Limits& limits) {
    Emit(segment[0], TangentAt(segment, 0.0f));
    // A fine walk along the curve; a vertex goes where the next look would break the bound.
    // Written so that a bad error (0, NaN) still gives a step count in range.
    const float wanted = std::ceil(TurnBound(segment) / limits.stepTurn);
    const std::size_t steps =
        wanted >= 1.0f ? std::min(kMaxStepsPerSegment, static_cast<std::size_t>(std::min(wanted, 1e6f))) : 1;
    float vertexT = 0.0f;      // where the last vertex is on this segment
    float candidateT = -1.0f;  // the last look still within the bound from it, if any
    for (std::size_t step = 1; step <= steps; ++step) {
        const float t = static_cast<float>(step) / static_cast<float>(steps);
        const Vector3 point = step == steps ? segment[3] : BezierPath::Evaluate(segment, t);
        while (!WithinBound(point, limits)) {
            // Where the curve turned faster than the walk looked, halving finds the furthest
            // point still within the bound.
            float endT = candidateT;
            if (endT < 0.0f) {
                float within = vertexT, beyond = t;
                for (int i = 0; i < 16; ++i) {
                    const float middle = 0.5f * (within + beyond);
                    (WithinBound(BezierPath::Evaluate(segment, middle), limits) ? within : beyond) = middle;
                }
                endT = within;
            }
            if (endT <= vertexT) break;  // a corner: nothing in between can help
            const Vector3 end = BezierPath::Evaluate(segment, endT);
            const Vector3 gap = end - _points.back();
            if (glm::dot(gap, gap) < limits.minSpacingSquared) break;
            Emit(end, TangentAt(segment, endT));
            vertexT = endT;
            candidateT = -1.0f;  // `point` is tried again from the new vertex
        }
        if (step < steps) candidateT = t;
    }
    Emit(segment[3], TangentAt(segment, 1.0f));
}

void VertexPath::Sample(const BezierPath& bezier, const Transform* space, float maxAngleError, float minVertexSpacing) {
    TETHER_ASSERT(maxAngleError > 0.0f, "a vertex path needs a positive maximum angle error");
    _space = space;
    _closed = bezier.IsClosed();
    _points.clear();
    _tangents.clear();
    _distances.clear();
    _lastLongSegment = 0;
    // Every anchor is a vertex: room for those at least, so a first sampling grows rarely.
    _points.reserve(bezier.AnchorCount() + 1);
    _tangents.reserve(bezier.AnchorCount() + 1);
    _distances.reserve(bezier.AnchorCount() + 2);

    const Limits limits{std::cos(maxAngleError * 0.5f), std::cos(maxAngleError), minVertexSpacing * minVertexSpacing,
                        maxAngleError * 0.25f};
    for (std::size_t index = 0; index < bezier.SegmentCount(); ++index) {
        const std::array<Vector3, 4> segment = bezier.Segment(index);
        if (!IsPoint(segment)) SampleSegment(segment, limits);
    }

    if (_points.empty() && bezier.AnchorCount() > 0) Emit(bezier.Anchor(0), Vector3(0.0f));
    // A closed path came back to its first vertex: the wrap joins them, unless it is a corner.
    if (_closed && _points.size() > 1 && _points.back() == _points.front() &&
        (_tangents.back() == Vector3(0.0f) || glm::dot(_tangents.back(), _tangents.front()) > kSameDirection)) {
        _points.pop_back();
        _tangents.pop_back();
    }

    _distances.push_back(0.0f);
    for (std::size_t s = 0; s < SegmentCount(); ++s) {
        const float length = glm::length(_points[SegmentEnd(s)] - _points[s]);
        _distances.push_back(_distances.back() + length);
        if (length > 0.0f) _lastLongSegment = s;
    }
}

std::size_t VertexPath::SegmentCount() const {
    if (_points.size() < 2) return 0;
    return _closed ? _points.size() : _points.size() - 1;
}

const Matrix4x4& VertexPath::ToWorld() const {
    const Transform* space = _space.Get();
    return space ? space->GetLocalToWorldMatrix() : kIdentity;
}

VertexPath::Location VertexPath::Locate(float time) const {
    const float total = LocalLength();
    float t = std::isnan(time) ? 0.0f : time;
    if (_closed) t = std::isfinite(t) ? t - std::floor(t) : 0.0f;
    else t = std::clamp(t, 0.0f, 1.0f);
    const float distance = t * total;
    // Segments of length 0 have an empty span and are never chosen; the very end belongs to
    // the last segment that has a length.
    const auto next = std::upper_bound(_distances.begin(), _distances.end(), distance);
    const std::size_t segment =
        next == _distances.end() ? _lastLongSegment : static_cast<std::size_t>(next - _distances.begin()) - 1;
    const float span = _distances[segment + 1] - _distances[segment];
    return {segment, span > 0.0f ? std::clamp((distance - _distances[segment]) / span, 0.0f, 1.0f) : 0.0f};
}

float VertexPath::Length() const {
    const Matrix4x4& toWorld = ToWorld();
    float length = 0.0f;
    for (std::size_t s = 0; s < SegmentCount(); ++s)
        length += glm::length(Vector3(toWorld * Vector4(_points[SegmentEnd(s)] - _points[s], 0.0f)));
    return length;
}

Bounds VertexPath::GetBounds() const {
    Bounds bounds(GetPoint(0), Vector3(0.0f));
    for (std::size_t i = 1; i < _points.size(); ++i) bounds.Encapsulate(GetPoint(i));
    return bounds;
}

Vector3 VertexPath::GetPoint(std::size_t index) const {
    const Vector3 local = index < _points.size() ? _points[index] : Vector3(0.0f);
    return Vector3(ToWorld() * Vector4(local, 1.0f));
}

Vector3 VertexPath::GetPointAtTime(float time) const {
    if (_points.size() < 2) return GetPoint(0);
    const Location at = Locate(time);
    const Vector3& a = _points[at.segment];
    const Vector3& b = _points[SegmentEnd(at.segment)];
    return Vector3(ToWorld() * Vector4(a + (b - a) * at.fraction, 1.0f));
}

Vector3 VertexPath::GetDirectionAtTime(float time) const {
    const Matrix4x4& toWorld = ToWorld();
    Vector3 local(0.0f);
    if (_points.size() >= 2) {
        const Location at = Locate(time);
        const std::size_t end = SegmentEnd(at.segment);
        local = UnitOrZero(glm::mix(_tangents[at.segment], _tangents[end], at.fraction));
        // Tangents that cancel out (a hairpin) or are missing: the segment's own direction.
        if (local == Vector3(0.0f)) local = UnitOrZero(_points[end] - _points[at.segment]);
    }
    if (local == Vector3(0.0f)) local = kVector3Forward;
    const Vector3 world = UnitOrZero(Vector3(toWorld * Vector4(local, 0.0f)));
    return world == Vector3(0.0f) ? kVector3Forward : world;
}

float VertexPath::GetClosestTimeOnPath(const Vector3& worldPoint) const {
    const float total = LocalLength();
    if (!(total > 0.0f)) return 0.0f;
    const Matrix4x4& toWorld = ToWorld();
    float bestSquared = std::numeric_limits<float>::infinity();
    float bestDistance = 0.0f;
    Vector3 a = Vector3(toWorld * Vector4(_points[0], 1.0f));
    for (std::size_t s = 0; s < SegmentCount(); ++s) {
        const Vector3 b = Vector3(toWorld * Vector4(_points[SegmentEnd(s)], 1.0f));
        const Vector3 ab = b - a;
        const float lengthSquared = glm::dot(ab, ab);
        const float f = lengthSquared > 0.0f ? std::clamp(glm::dot(worldPoint - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
        const Vector3 offset = worldPoint - (a + ab * f);
        const float squared = glm::dot(offset, offset);
        if (squared < bestSquared) {
            bestSquared = squared;
            bestDistance = _distances[s] + (_distances[s + 1] - _distances[s]) * f;
        }
        a = b;
    }
    const float time = bestDistance / total;
    return _closed && time >= 1.0f ? 0.0f : time;
}

}  // namespace tether
