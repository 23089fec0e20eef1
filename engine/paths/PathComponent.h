#pragma once
// An authored path on a scene object: anchor points in the object's local space, joined by a
// Bezier path (smooth through them, or straight from one to the next) and sampled into a vertex
// path that moves with the object. What tweens and section transitions follow.
//
// The Bezier and vertex paths are made on first use after a change, so authored fields that
// arrive after construction are taken in.
#include <vector>

#include "engine/core/Component.h"
#include "engine/paths/BezierPath.h"
#include "engine/paths/VertexPath.h"

namespace tether {

class PathComponent final : public Component {
    TETHER_TYPE(PathComponent, Component)

public:
    const std::vector<Vector3>& LocalPoints() const { return _points; }
    void SetLocalPoints(std::vector<Vector3> points);
    bool IsClosed() const { return _closed; }
    void SetClosed(bool closed);
    BezierPath::Controls GetControls() const { return _controls; }
    void SetControls(BezierPath::Controls controls);
    // Sampling: the largest turn between two segments (radians, positive) and the smallest
    // spacing of vertices between anchors.
    void SetSampling(float maxAngleError, float minVertexSpacing);

    const BezierPath& GetBezierPath() const;
    // Relative to this object's transform.
    const VertexPath& GetPath() const;

private:
    void Rebuild() const;

    std::vector<Vector3> _points;
    bool _closed = false;
    BezierPath::Controls _controls = BezierPath::Controls::Automatic;
    float _maxAngleError = 0.3f;
    float _minVertexSpacing = 0.0f;

    mutable BezierPath _bezier;
    mutable VertexPath _path;
    mutable bool _dirty = true;
};

}  // namespace tether
