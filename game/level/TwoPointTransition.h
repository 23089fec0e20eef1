#pragma once
// A jump: a parabola from an authored take-off point to the end point, its top raised by the
// distance between them times a height factor. The jump starts at take-off, is ending at an
// authored parameter of the parabola and ends at the end point.
#include "game/level/TransitionImplBase.h"

namespace tether {

class TwoPointTransition final : public TransitionImplBase {
    TETHER_TYPE(TwoPointTransition, TransitionImplBase)

public:
    bool Valid() const override;
    // The box around the take-off point, the end point and the parabola's middle.
    Bounds GetBounds() const override;
    void FillPathData(const SectionTransition& transition, const Transform& target, std::vector<Vector3>& points,
                      std::vector<PositionEventDefinition>& events) const override;

    // The parabola from `a` to `b` at parameter t: a quadratic Bezier whose control point is
    // their midpoint raised along world y.
    Vector3 GetPositionBetweenTwoPoints(const Vector3& a, const Vector3& b, float t) const;
    // From the take-off point to the end point; zero when not valid.
    Vector3 GetPositionBetweenTwoPoints(float t) const;

    const Transform* StartPoint() const { return _startPoint.Get(); }
    // The authored segment count, kept to 1..128.
    int PathSegments() const;

private:
    Ref<Transform> _startPoint;
    float _jumpEndPosition = 0.8f;
    float _parabolaHeightMult = 0.5f;
    int _pathSegments = 16;
};

}  // namespace tether
