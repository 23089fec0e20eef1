/*
 * Interpolates from the target's start position to a destination evaluated again at every step,
 * then hands the result to a transform or a rigid body. Both Get overloads store a ready
 * aggregator, while an authored module has Activate build one from its source transform or fixed
 * vector. Activate also records the start, so it has to run before OnUpdate.
 */
#include "tweening/PositionModule.h"

#include <stdexcept>

#include "engine/reflect/Serializer.h"
#include "tweening/BindBlackboardFieldAttribute.h"
#include "tweening/TweenMath.h"

namespace tether {

TweenModulePtr<PositionModule> PositionModule::Get(Transform& target, PositionAggregator positionAggregator,
                                                   Space space, bool useSlerp, bool relativeValues,
                                                   Axis constraints) {
    // The target type is not set here, so this relies on the module arriving with its default,
    // Transform; the rigid body overload changes it afterwards.
    auto m = GetInstance();
    m->_transfromTarget = &target;
    m->_positionAggregator = std::move(positionAggregator);
    m->_positionAggregatorDefined = true;
    m->_spaceMode = space;
    m->_useSlerp = useSlerp;
    m->_relativeValues = relativeValues;
    m->_axisConstraints = constraints;
    return m;
}

TweenModulePtr<PositionModule> PositionModule::Get(Rigidbody& target, PositionAggregator positionAggregator,
                                                   Space space, bool useSlerp, bool relativeValues) {
    auto m = Get(target.GetTransform(), std::move(positionAggregator), space, useSlerp, relativeValues, Axis::None);
    m->_targetType = TranslationTarget::Rigidbody;
    m->_rigidbodyTarget = &target;
    return m;
}

void PositionModule::Activate() {
    // A body may be bound without its transform, which is still needed because the start position
    // and the parent are read from it.
    if (_targetType == TranslationTarget::Rigidbody && !_transfromTarget)
        if (Rigidbody* body = _rigidbodyTarget.Get()) _transfromTarget = &body->GetTransform();
    Transform* target = _transfromTarget.Get();
    if (!target) throw std::logic_error("PositionModule has no target transform");
    if (_targetType == TranslationTarget::Rigidbody && !_rigidbodyTarget)
        throw std::logic_error("PositionModule has no target rigid body");
    // Taken once, so a parent that moves during the tween does not carry the body's path along.
    // Without a parent, identity leaves positions unchanged.
    _localToWorld = Matrix4x4(1.0f);
    if (_targetType == TranslationTarget::Rigidbody)
        if (Transform* parent = target->GetParent()) _localToWorld = parent->GetLocalToWorldMatrix();
    _from = _spaceMode == Space::Self ? target->GetLocalPosition() : target->GetPosition();
    // The flag stays false here, so an authored module rebuilds its aggregator at each activation
    // and picks up changed settings.
    if (!_positionAggregatorDefined) {
        Transform* source = _positionSource.Get();
        if (!source) _positionAggregator = PositionAggregator(_vector);
        else if (_spaceMode == Space::Self) _positionAggregator = PositionAggregator::FromTransformLocal(*source);
        else _positionAggregator = PositionAggregator::FromTransform(*source);
    }
}

void PositionModule::OnUpdate(float progress) {
    Transform* target = _transfromTarget.Get();
    if (!target) return;  // destroyed mid-tween: nothing left to move
    // With _from (1, 0, 0) and a relative value of (0, 4, 0) the destination is (1, 4, 0); without
    // slerp, progress 0.5 gives (1, 2, 0) and an overshoot to 1.25 gives (1, 5, 0).
    const Vector3 destination = Destination();
    Vector3 v = _useSlerp ? tween_math::SlerpUnclamped(_from, destination, progress)
                          : _from + (destination - _from) * progress;
    // MovePosition gets a world position, so a self-space result goes through the parent matrix.
    // The w of 1 brings in its translation: (1, 2, 0) under an unrotated, unscaled parent at (10,
    // 0, 0) becomes (11, 2, 0). Axis constraints are not applied on this branch.
    if (_targetType == TranslationTarget::Rigidbody) {
        if (Rigidbody* body = _rigidbodyTarget.Get())
            body->MovePosition(_spaceMode == Space::Self ? Vector3(_localToWorld * Vector4(v, 1.0f)) : v);
        return;
    }
    if (_spaceMode == Space::Self) {
        // The kept axes come from the target's present position, not from _from, so movement made
        // by other code on those axes survives.
        if (_axisConstraints != Axis::None) v = tween_math::KeepAxes(v, target->GetLocalPosition(), _axisConstraints);
        target->SetLocalPosition(v);
    } else {
        if (_axisConstraints != Axis::None) v = tween_math::KeepAxes(v, target->GetPosition(), _axisConstraints);
        target->SetPosition(v);
    }
}

// This doubles as the pool's reset. State missing from the list is either cleared in
// ClearRunTimeState or written anew by Activate; a new field needs one of the three.
void PositionModule::CopyValuesTo(PositionModule& to) const {
    to._relativeValues = _relativeValues;
    to._targetType = _targetType;
    to._axisConstraints = _axisConstraints;
    to._spaceMode = _spaceMode;
    to._vector = _vector;
    to._useSlerp = _useSlerp;
    to._positionSource = _positionSource;
    to._transfromTarget = _transfromTarget;
    to._rigidbodyTarget = _rigidbodyTarget;
}

void PositionModule::ClearRunTimeState() {
    // A module made by Get carries its own aggregator; an authored one builds it at activation.
    _positionAggregator = PositionAggregator();
    _positionAggregatorDefined = false;
    _from = Vector3(0.0f);
}

TETHER_REGISTER(PositionModule) {
    type.Field("_relativeValues", &PositionModule::_relativeValues)
        .Field("_targetType", &PositionModule::_targetType)
        .Field("_axisConstraints", &PositionModule::_axisConstraints)
        .Field("_spaceMode", &PositionModule::_spaceMode)
        .Field("_vector", &PositionModule::_vector)
        .Field("_useSlerp", &PositionModule::_useSlerp)
        .Field("_positionSource", &PositionModule::_positionSource, BindBlackboardFieldAttribute{"positionSource"}.Tags())
        .Field("_transfromTarget", &PositionModule::_transfromTarget, BindBlackboardFieldAttribute{"transformTarget"}.Tags())
        .Field("_rigidbodyTarget", &PositionModule::_rigidbodyTarget, BindBlackboardFieldAttribute{"rigidbodyTarget"}.Tags());
}

}  // namespace tether
