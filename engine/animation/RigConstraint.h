#pragma once
// Base of the run-time rigging constraints: components that adjust an animated pose after the
// animator wrote it, every frame, blended in by a weight.
//
// A constraint belongs to the nearest Animator on its object or above it, from when it is
// enabled until it is disabled; the animator evaluates its constraints in the order they were
// enabled, right after writing its pose, so later frame code (and the physics rig copying the
// pose) sees the constrained result.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tether {

class Animator;

class RigConstraint : public Component {
    TETHER_TYPE(RigConstraint, Component)

public:
    RigConstraint() = default;

    // 0 leaves the pose as animated, 1 applies the constraint fully. Kept within [0, 1].
    float GetWeight() const { return _weight; }
    void SetWeight(float weight);

    // The animator evaluating this constraint, or null.
    Animator* GetAnimator() const { return _animator.Get(); }

    // Applies the constraint to the current pose.
    virtual void Evaluate() = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    float _weight = 1.0f;

private:
    Ref<Animator> _animator;
};

}  // namespace tether
