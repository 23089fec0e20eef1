/*
 * Holds the authored anchors and sampling settings and derives a Bezier path and a vertex path
 * from them on demand. A setter just stores its value and marks the component dirty; the next call
 * of either getter rebuilds both paths, so several changes in a row cost one rebuild.
 */
#include "engine/paths/PathComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_ENUM_NAMES(BezierPath::Controls, {BezierPath::Controls::Automatic, "Automatic"},
                  {BezierPath::Controls::Straight, "Straight"})

TETHER_REGISTER(PathComponent) {
    type.Field("points", &PathComponent::_points)
        .Field("closed", &PathComponent::_closed)
        .Field("controls", &PathComponent::_controls)
        .Field("maxAngleError", &PathComponent::_maxAngleError)
        .Field("minVertexSpacing", &PathComponent::_minVertexSpacing);
}

void PathComponent::SetLocalPoints(std::vector<Vector3> points) {
    _points = std::move(points);
    _dirty = true;
}

void PathComponent::SetClosed(bool closed) {
    _closed = closed;
    _dirty = true;
}

void PathComponent::SetControls(BezierPath::Controls controls) {
    _controls = controls;
    _dirty = true;
}

void PathComponent::SetSampling(float maxAngleError, float minVertexSpacing) {
    _maxAngleError = maxAngleError;
    _minVertexSpacing = minVertexSpacing;
    _dirty = true;
}

const BezierPath& PathComponent::GetBezierPath() const {
    if (_dirty) Rebuild();
    return _bezier;
}

const VertexPath& PathComponent::GetPath() const {
    if (_dirty) Rebuild();
    return _path;
}

void PathComponent::Rebuild() const {
    float maxAngleError = _maxAngleError;
    // Negating the comparison catches NaN too; infinity needs the second test. The check comes
    // before sampling because VertexPath::Sample asserts a positive error. The field itself keeps
    // its value.
    if (!(maxAngleError > 0.0f) || !std::isfinite(maxAngleError)) {
        // Authored data: a path that cannot be sampled as asked is sampled at the default.
        Log::Error("PathComponent on \"" + GetGameObject().GetName() + "\": maxAngleError must be positive, using 0.3", this);
        maxAngleError = 0.3f;
    }
    _bezier = BezierPath(_points, _closed, _controls);
    // Sample squares the spacing, so -2 would act like 2 if it were not raised to 0 here.
    _path.Sample(_bezier, &GetTransform(), maxAngleError, std::max(0.0f, _minVertexSpacing));
    _dirty = false;
}

}  // namespace tether
