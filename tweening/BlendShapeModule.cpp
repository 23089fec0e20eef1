/*
 * Tweens one blend-shape weight: activation checks the target and shape index and records the
 * current weight, then each update writes a blend between that recorded weight and the target
 * weight. Get configures an instance obtained from GetInstance, while CopyValuesTo carries the
 * same three settings from one module to another. Neither sets the start value, so Activate has to
 * run before OnUpdate.
 */
#include "tweening/BlendShapeModule.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/reflect/Serializer.h"
#include "tweening/BindBlackboardFieldAttribute.h"

namespace tether {

TweenModulePtr<BlendShapeModule> BlendShapeModule::Get(SkinnedMeshRenderer& target, int shapeIndex,
                                                       float targetValue) {
    auto m = GetInstance();
    m->_target = &target;
    m->_shapeIndex = shapeIndex;
    m->_targetValue = std::clamp(targetValue, kMinWeight, kMaxWeight);
    return m;
}

void BlendShapeModule::Activate() {
    SkinnedMeshRenderer* target = _target.Get();
    if (!target) throw std::logic_error("BlendShapeModule has no target skinned mesh renderer");
    const Mesh* mesh = target->GetMesh();
    // A renderer without a mesh counts as having zero shapes, so index 0 is rejected too.
    const int count = mesh ? mesh->BlendShapeCount() : 0;
    // The renderer ignores weights of shapes it does not have; a tween of one is broken authoring.
    if (_shapeIndex < 0 || _shapeIndex >= count)
        throw std::out_of_range("BlendShapeModule: shape index " + std::to_string(_shapeIndex) +
                                " is out of range for \"" + target->GetGameObject().GetName() + "\" with " +
                                std::to_string(count) + " blend shapes");
    // Authored weights hold the same range as the factory's.
    _targetValue = std::clamp(_targetValue, kMinWeight, kMaxWeight);
    // Read only after the index check, so the start weight belongs to a shape the mesh has.
    _startValue = target->GetBlendShapeWeight(_shapeIndex);
}

void BlendShapeModule::OnUpdate(float progress) {
    SkinnedMeshRenderer* target = _target.Get();
    if (!target) return;
    const float p = std::clamp(progress, 0.0f, 1.0f);
    // With a start of 20 and a target of 80, progress 0.25 writes 35.
    target->SetBlendShapeWeight(_shapeIndex, _startValue + p * (_targetValue - _startValue));
}

void BlendShapeModule::CopyValuesTo(BlendShapeModule& to) const {
    to._shapeIndex = _shapeIndex;
    to._targetValue = _targetValue;
    to._target = _target;
}

TETHER_REGISTER(BlendShapeModule) {
    type.Field("_shapeIndex", &BlendShapeModule::_shapeIndex)
        .Field("_targetValue", &BlendShapeModule::_targetValue)
        .Field("_target", &BlendShapeModule::_target,
               BindBlackboardFieldAttribute{.FieldPath = "rendererTarget", .ObjectType = "SkinnedMeshRenderer"}.Tags());
}

}  // namespace tether
