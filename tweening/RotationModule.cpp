/*
 * Turns the target by one of two routes, chosen by _relativeValues: relative turns interpolate
 * Euler angles and convert the result, absolute turns interpolate quaternions. Activate records
 * the start in the form the chosen route reads and settles where the target rotation comes from.
 * OnUpdate evaluates that source at each step and applies the result to the transform or the body.
 */
#include "tweening/RotationModule.h"

#include <stdexcept>

#include "engine/math/Rotation.h"
#include "engine/reflect/Serializer.h"
#include "tweening/BindBlackboardFieldAttribute.h"
#include "tweening/TweenMath.h"

namespace tether {

TweenModulePtr<RotationModule> RotationModule::Get(Transform& target, RotationAggregator rotationAggregator,
                                                   Space space, bool useSlerp, bool relativeValues) {
    auto m = GetInstance();
    m->_transfromTarget = &target;
    m->_rotationAggregator = std::move(rotationAggregator);
    m->_rotationAggregatorDefined = true;
    m->_spaceMode = space;
    m->_useSlerp = useSlerp;
    m->_relativeValues = relativeValues;
    return m;
}

TweenModulePtr<RotationModule> RotationModule::Get(Rigidbody& target, RotationAggregator rotationAggregator,
                                                   Space space, bool useSlerp, bool relativeValues) {
    // The transform overload leaves the target type alone, so the body is set up after it returns.
    auto m = Get(target.GetTransform(), std::move(rotationAggregator), space, useSlerp, relativeValues);
    m->_targetType = TranslationTarget::Rigidbody;
    m->_rigidbodyTarget = &target;
    return m;
}

void RotationModule::Activate() {
    // Covers a body bound without a transform; the start rotation and the parent are both read
    // through the transform.
    if (_targetType == TranslationTarget::Rigidbody && !_transfromTarget)
        if (Rigidbody* body = _rigidbodyTarget.Get()) _transfromTarget = &body->GetTransform();
    Transform* target = _transfromTarget.Get();
    if (!target) throw std::logic_error("RotationModule has no target transform");
    if (_targetType == TranslationTarget::Rigidbody && !_rigidbodyTarget)
        throw std::logic_error("RotationModule has no target rigid body");
    _localToWorld = target->GetParent() ? target->GetParent()->GetRotation() : kQuaternionIdentity;
    const bool local = _spaceMode == Space::Self;
    Transform* source = _rotationSource.Get();
    // Overwrites the authored angles with the source's. Should the source be gone at a later
    // activation, an authored module turns to these angles instead.
    if (source) _eulerAngles = local ? source->GetLocalEulerAngles() : source->GetEulerAngles();
    // Only the start for the current mode is recorded, so switching _relativeValues between
    // activation and a step would make OnUpdate read a start that was not set for this run.
    if (_relativeValues) _fromEuler = local ? target->GetLocalEulerAngles() : target->GetEulerAngles();
    else _fromQuaternion = local ? target->GetLocalRotation() : target->GetRotation();
    if (!_rotationAggregatorDefined) {
        if (!source) _rotationAggregator = RotationAggregator(_eulerAngles);
        else if (local) _rotationAggregator = RotationAggregator::FromTransformLocal(*source);
        else _rotationAggregator = RotationAggregator::FromTransform(*source);
    }
}

void RotationModule::OnUpdate(float progress) {
    Transform* target = _transfromTarget.Get();
    if (!target) return;
    Quaternion rotation;
    if (_relativeValues) {
        // Euler angles keep offsets of more than half a turn, which a single target quaternion
        // cannot express: from y = 0 with an offset of 720 and no slerp, progress 0.25 gives 180
        // and 0.5 gives a full turn.
        const Vector3 to = _fromEuler + _rotationAggregator.VectorValue();
        const Vector3 euler = _useSlerp ? tween_math::SlerpUnclamped(_fromEuler, to, progress)
                                        : tween_math::LerpUnclamped(_fromEuler, to, progress);
        rotation = EulerDegrees(euler);
    } else {
        const Quaternion to = _rotationAggregator.QuaternionValue();
        rotation = _useSlerp ? tween_math::SlerpUnclamped(_fromQuaternion, to, progress)
                             : tween_math::LerpUnclamped(_fromQuaternion, to, progress);
    }
    // MoveRotation gets a world rotation. A self-space result is multiplied by the parent's
    // rotation on the left, because the parent's turn applies after the local one.
    if (_targetType == TranslationTarget::Rigidbody) {
        if (Rigidbody* body = _rigidbodyTarget.Get())
            body->MoveRotation(_spaceMode == Space::Self ? _localToWorld * rotation : rotation);
        return;
    }
    if (_spaceMode == Space::Self) target->SetLocalRotation(rotation);
    else target->SetRotation(rotation);
}

// The recorded start and the parent's rotation are not copied, since Activate reads them afresh
// from the target.
void RotationModule::CopyValuesTo(RotationModule& to) const {
    to._relativeValues = _relativeValues;
    to._targetType = _targetType;
    to._spaceMode = _spaceMode;
    to._eulerAngles = _eulerAngles;
    to._useSlerp = _useSlerp;
    to._rotationSource = _rotationSource;
    to._transfromTarget = _transfromTarget;
    to._rigidbodyTarget = _rigidbodyTarget;
}

// The aggregator and its flag go together: a flag left set would make Activate skip building one,
// and the module would turn to the default zero angles.
void RotationModule::ClearRunTimeState() {
    _rotationAggregator = RotationAggregator();
    _rotationAggregatorDefined = false;
}

TETHER_REGISTER(RotationModule) {
    type.Field("_relativeValues", &RotationModule::_relativeValues)
        .Field("_targetType", &RotationModule::_targetType)
        .Field("_spaceMode", &RotationModule::_spaceMode)
        .Field("_eulerAngles", &RotationModule::_eulerAngles)
        .Field("_useSlerp", &RotationModule::_useSlerp)
        .Field("_rotationSource", &RotationModule::_rotationSource, BindBlackboardFieldAttribute{"rotationSource"}.Tags())
        .Field("_transfromTarget", &RotationModule::_transfromTarget, BindBlackboardFieldAttribute{"transformTarget"}.Tags())
        .Field("_rigidbodyTarget", &RotationModule::_rigidbodyTarget, BindBlackboardFieldAttribute{"rigidbodyTarget"}.Tags());
}

}  // namespace tether
