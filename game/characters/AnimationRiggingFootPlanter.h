#pragma once
// Plants an animated foot on the ground below it: after the frame's animation the foot follows
// its reference constraint, and when the ground under it is higher than the animated foot the
// two-bone IK takes over and puts the foot on the ground, turned to the ground's slope.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace tether {

class MultiParentConstraint;
class TwoBoneIKConstraint;

class AnimationRiggingFootPlanter final : public Component {
    TETHER_TYPE(AnimationRiggingFootPlanter, Component)

public:
    void LateUpdate() override;

    const Vector3& LastRayStart() const { return _lastRayStart; }
    const Vector3& LastHitPoint() const { return _lastHitPoint; }

private:
    Ref<MultiParentConstraint> _footRefConstraint;
    Ref<TwoBoneIKConstraint> _footIK;
    float _rayYOffset = 1.0f;
    float _rayDistance = 1.5f;
    float _plantedYOffset = 0.11f;
    std::uint32_t _mask = 0xFFFFFFFFu;
    Ref<Transform> _raycastPoint;

    Vector3 _lastRayStart{0.0f};
    Vector3 _lastHitPoint{0.0f};
};

}  // namespace tether
