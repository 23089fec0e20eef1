#pragma once
// Drives one blend-shape weight of a skinned mesh from its value at activation to a target
// weight (0..100). Progress is clamped, so overshooting eases never pass the target.
#include "engine/render/SkinnedMeshRenderer.h"
#include "tweening/TweenModule.h"

namespace tether {

class BlendShapeModule final : public TweenModule<BlendShapeModule> {
    TETHER_TYPE(BlendShapeModule, ITweenModule)

public:
    static constexpr float kMinWeight = 0.0f;
    static constexpr float kMaxWeight = 100.0f;

    // `targetValue` is clamped into 0..100.
    static TweenModulePtr<BlendShapeModule> Get(SkinnedMeshRenderer& target, int shapeIndex, float targetValue);

    bool RelativeValues() const override { return false; }
    void OnUpdate(float progress) override;
    void CopyValuesTo(BlendShapeModule& to) const override;

    void SetTarget(SkinnedMeshRenderer* target) { _target = target; }
    void SetShapeIndex(int index) { _shapeIndex = index; }
    void SetTargetValue(float value) { _targetValue = value; }

protected:
    // Raises an error for a missing target or a shape index the mesh does not have.
    void Activate() override;
    void ClearRunTimeState() override { _startValue = 0.0f; }

private:
    int _shapeIndex = 0;
    float _targetValue = kMaxWeight;
    Ref<SkinnedMeshRenderer> _target;

    float _startValue = 0.0f;
};

}  // namespace tether
