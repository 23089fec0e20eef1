/*
 * Drives a transform's local scale between two ends that Activate works out and OnUpdate
 * interpolates. The four settings registered at the bottom are the same four that CopyValuesTo
 * hands to another module.
 */
#include "tweening/ScaleModule.h"

#include <stdexcept>

#include "engine/reflect/Serializer.h"
#include "tweening/BindBlackboardFieldAttribute.h"
#include "tweening/TweenMath.h"

namespace tether {

TweenModulePtr<ScaleModule> ScaleModule::Get(Transform& target, ScaleAggregator scale, bool relativeValues,
                                             Axis constraints) {
    auto m = GetInstance();
    m->_target = &target;
    m->_scale = scale.Value();
    m->_relativeValues = relativeValues;
    m->_axisConstraints = constraints;
    return m;
}

void ScaleModule::Activate() {
    Transform* target = _target.Get();
    if (!target) throw std::logic_error("ScaleModule has no target transform");
    _from = target->GetLocalScale();
    // From a start of 2 with _scale 1 on an axis, relative mode ends at 3 and absolute mode at 1,
    // so progress 0.5 gives 2.5 or 1.5.
    _to = _relativeValues ? _from + _scale : _scale;
}

void ScaleModule::OnUpdate(float progress) {
    Transform* target = _target.Get();
    // A missing target is an error at activation, but during the run the step is just skipped.
    if (!target) return;
    Vector3 s = _from + (_to - _from) * progress;
    if (_axisConstraints != Axis::None) s = tween_math::KeepAxes(s, target->GetLocalScale(), _axisConstraints);
    target->SetLocalScale(s);
}

// _from and _to stay behind, because the copy derives its own when it is activated.
void ScaleModule::CopyValuesTo(ScaleModule& to) const {
    to._relativeValues = _relativeValues;
    to._axisConstraints = _axisConstraints;
    to._scale = _scale;
    to._target = _target;
}

TETHER_REGISTER(ScaleModule) {
    type.Field("_relativeValues", &ScaleModule::_relativeValues)
        .Field("_axisConstraints", &ScaleModule::_axisConstraints)
        .Field("_scale", &ScaleModule::_scale)
        .Field("_target", &ScaleModule::_target, BindBlackboardFieldAttribute{"transformTarget"}.Tags());
}

}  // namespace tether
