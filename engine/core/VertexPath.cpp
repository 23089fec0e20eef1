#include "engine/core/VertexPath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(VertexPath) {
    type.Field("points", &VertexPath::_points).Field("closed", &VertexPath::_closed);
}

void VertexPath::SetLocalPoints(std::vector<Vector3> points) {
    _points = std::move(points);
    _dirty = true;
}

void VertexPath::SetClosed(bool closed) {
    _closed = closed;
    _dirty = true;
}

std::size_t VertexPath::SegmentCount() const {
    if (_points.size() < 2) return 0;
    return _closed ? _points.size() : _points.size() - 1;
}

void VertexPath::Rebuild() const {
    // Authored points arrive through the registry after construction, so the table is built on
    // first use rather than in the setters alone.
    const std::size_t segments = SegmentCount();
    _cumulative.assign(segments + 1, 0.0f);
    _lastLongSegment = 0;
    for (std::size_t s = 0; s < segments; ++s) {
        const float length = glm::length(SegmentEnd(s) - _points[s]);
        _cumulative[s + 1] = _cumulative[s] + length;
        if (length > 0.0f) _lastLongSegment = s;
    }
    _dirty = false;
}

float VertexPath::LocalLength() const {
    if (_dirty) Rebuild();
    return _cumulative.back();
}

VertexPath::Point VertexPath::GetPointAtDistance(float normalizedDistance) const {
    if (_dirty) Rebuild();
    const Transform& transform = GetTransform();
    if (_points.empty()) return {transform.GetPosition(), transform.Forward()};
    const float total = _cumulative.back();
    if (!(total > 0.0f)) return {transform.TransformPoint(_points.front()), transform.Forward()};

    float d = normalizedDistance;
    if (_closed) d -= std::floor(d);
    else d = std::clamp(d, 0.0f, 1.0f);
    const float distance = d * total;

    // The segment whose span holds the distance; zero-length segments have an empty span and
    // are never chosen, and the very end belongs to the last segment that has a length.
    const auto next = std::upper_bound(_cumulative.begin(), _cumulative.end(), distance);
    const std::size_t segment =
        next == _cumulative.end() ? _lastLongSegment : static_cast<std::size_t>(next - _cumulative.begin()) - 1;
    const Vector3& a = _points[segment];
    const Vector3& b = SegmentEnd(segment);
    const float span = _cumulative[segment + 1] - _cumulative[segment];
    const float t = std::clamp((distance - _cumulative[segment]) / span, 0.0f, 1.0f);

    const Matrix4x4& toWorld = transform.GetLocalToWorldMatrix();
    const Vector3 position = Vector3(toWorld * Vector4(a + (b - a) * t, 1.0f));
    const Vector3 direction = Vector3(toWorld * Vector4(b - a, 0.0f));
    const float length = glm::length(direction);
    return {position, length > 0.0f ? direction / length : transform.Forward()};
}

}  // namespace tether
