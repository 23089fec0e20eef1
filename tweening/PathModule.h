#pragma once
// Carries a transform along a path: at progress p it stands at time p of the path's vertex path
// (normalised distance along its whole length; closed paths wrap), optionally turned to look
// along the direction of travel.
//
// Get sets no target: authored tweens bind it from their blackboard, code calls SetTarget.
#include "engine/core/Transform.h"
#include "engine/paths/PathComponent.h"
#include "tweening/TweenModule.h"

namespace tether {

class PathModule final : public TweenModule<PathModule> {
    TETHER_TYPE(PathModule, ITweenModule)

public:
    static TweenModulePtr<PathModule> Get(PathComponent& path, bool alignToDirection);

    bool RelativeValues() const override { return false; }
    void OnUpdate(float progress) override;
    // The path and the alignment; the target is not part of the configuration.
    void CopyValuesTo(PathModule& to) const override;

    void SetTarget(Transform* target) { _target = target; }
    void SetPath(PathComponent* path) { _path = path; }
    void SetAlignToDirection(bool align) { _alignToDirection = align; }

protected:
    void Activate() override;
    // The pool's reset copies only the configuration, so the target is dropped here.
    void ClearRunTimeState() override {
        _target.Reset();
        _alignedDirection = Vector3(0.0f);
    }

private:
    bool _alignToDirection = false;
    Ref<Transform> _target;
    Ref<PathComponent> _path;

    Vector3 _alignedDirection{0.0f};  // the direction _alignedRotation looks along
    Quaternion _alignedRotation = kQuaternionIdentity;
};

}  // namespace tether
