/*
 * Samples a jump curve between the take-off and end points and marks where the jump's events fall
 * on it. GetBounds and FillPathData both go through the one-parameter GetPositionBetweenTwoPoints,
 * so the box, the path points and the event positions come from the same curve.
 */
#include "game/level/TwoPointTransition.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(TwoPointTransition) {
    type.Field("startPoint", &TwoPointTransition::_startPoint);
    type.Field("jumpEndPosition", &TwoPointTransition::_jumpEndPosition);
    type.Field("parabolaHeightMult", &TwoPointTransition::_parabolaHeightMult);
    type.Field("pathSegments", &TwoPointTransition::_pathSegments);
}

bool TwoPointTransition::Valid() const { return _startPoint && EndPoint(); }

int TwoPointTransition::PathSegments() const { return std::clamp(_pathSegments, 1, 128); }

Bounds TwoPointTransition::GetBounds() const {
    if (!Valid()) return Bounds();
    Bounds bounds(_startPoint->GetPosition(), Vector3(0.0f));
    bounds.Encapsulate(EndPoint()->GetPosition());
    bounds.Encapsulate(GetPositionBetweenTwoPoints(0.5f));
    return bounds;
}

Vector3 TwoPointTransition::GetPositionBetweenTwoPoints(const Vector3& a, const Vector3& b, float t) const {
    // With a = (0,0,0), b = (4,0,0) and factor 0.5, c is (2,2,0). At t = 0.5, p is (1,1,0) and q
    // is (3,1,0), giving (2,1,0): the curve rises to half the control point's height.
    const Vector3 c = (a + b) * 0.5f + kVector3Up * (glm::distance(a, b) * _parabolaHeightMult);
    const Vector3 p = a + (c - a) * t;
    const Vector3 q = c + (b - c) * t;
    return p + (q - p) * t;
}

Vector3 TwoPointTransition::GetPositionBetweenTwoPoints(float t) const {
    if (!Valid()) return Vector3(0.0f);
    return GetPositionBetweenTwoPoints(_startPoint->GetPosition(), EndPoint()->GetPosition(), t);
}

// Does not check Valid itself: without both authored points every sample is the world origin.
void TwoPointTransition::FillPathData(const SectionTransition&, const Transform& target, std::vector<Vector3>& points,
                                      std::vector<PositionEventDefinition>& events) const {
    points.push_back(target.GetPosition());
    points.push_back(GetPositionBetweenTwoPoints(0.0f));
    const int segments = PathSegments();
    const float step = 1.0f / static_cast<float>(segments);
    float t = 0.0f;
    // Counting i instead of testing t keeps rounding in the summed steps from dropping the last
    // sample. The default 16 segments give 17 samples, at t = 0, 0.0625 and so on up to 1.
    for (int i = 0; i <= segments; ++i, t += step) points.push_back(GetPositionBetweenTwoPoints(t));
    events.push_back({GetPositionBetweenTwoPoints(0.0f), TransitionEventType::JumpStarted});
    events.push_back({GetPositionBetweenTwoPoints(_jumpEndPosition), TransitionEventType::JumpEnding});
    events.push_back({GetPositionBetweenTwoPoints(1.0f), TransitionEventType::JumpEnded});
}

}  // namespace tether
