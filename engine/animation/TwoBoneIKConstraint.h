#pragma once
// Turns a chain of three transforms (root, mid, tip: an upper leg, its knee and its foot) so
// that the tip reaches a target, bending the mid toward an optional hint. A target out of
// reach straightens the chain toward it. The tip also takes the target's rotation.
#include "engine/animation/RigConstraint.h"
#include "engine/core/Transform.h"

namespace tether {

class TwoBoneIKConstraint final : public RigConstraint {
    TETHER_TYPE(TwoBoneIKConstraint, RigConstraint)

public:
    TwoBoneIKConstraint() = default;

    void SetBones(Transform* root, Transform* mid, Transform* tip);
    Transform* GetRoot() const { return _root.Get(); }
    Transform* GetMid() const { return _mid.Get(); }
    Transform* GetTip() const { return _tip.Get(); }
    Transform* GetTarget() const { return _target.Get(); }
    void SetTarget(Transform* target) { _target = target; }
    Transform* GetHint() const { return _hint.Get(); }
    void SetHint(Transform* hint) { _hint = hint; }

    // How far the tip follows the target's position and rotation, and the chain turns toward
    // the hint, under the constraint's weight. Each within [0, 1], default 1.
    void SetTargetPositionWeight(float w);
    void SetTargetRotationWeight(float w);
    void SetHintWeight(float w);

    void Evaluate() override;

private:
    Ref<Transform> _root;
    Ref<Transform> _mid;
    Ref<Transform> _tip;
    Ref<Transform> _target;
    Ref<Transform> _hint;
    float _targetPositionWeight = 1.0f;
    float _targetRotationWeight = 1.0f;
    float _hintWeight = 1.0f;
};

}  // namespace tether
