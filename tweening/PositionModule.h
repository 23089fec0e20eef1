#pragma once
// Moves a transform or a rigid body from where it is at activation to a destination (absolute,
// or relative to the start), linearly or along a spherical arc, in world or local space,
// optionally keeping some axes of a transform untouched.
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "tweening/Axis.h"
#include "tweening/TranslationTarget.h"
#include "tweening/PositionAggregator.h"
#include "tweening/TweenModule.h"

namespace tether {

class PositionModule final : public TweenModule<PositionModule> {
    TETHER_TYPE(PositionModule, ITweenModule)

public:
    using Space = Transform::Space;
    static constexpr bool USE_SLERP = false;
    static constexpr bool RELATIVE_VALUES = false;
    static constexpr Space SPACE = Space::World;
    static constexpr Axis CONSTRAINTS = Axis::None;

    static TweenModulePtr<PositionModule> Get(Transform& target, PositionAggregator positionAggregator,
                                              Space space = SPACE, bool useSlerp = USE_SLERP,
                                              bool relativeValues = RELATIVE_VALUES, Axis constraints = CONSTRAINTS);
    // Moves the body with kinematic moves; its transform is the transform target.
    static TweenModulePtr<PositionModule> Get(Rigidbody& target, PositionAggregator positionAggregator,
                                              Space space = SPACE, bool useSlerp = USE_SLERP,
                                              bool relativeValues = RELATIVE_VALUES);

    bool RelativeValues() const override { return _relativeValues; }
    void OnUpdate(float progress) override;
    void CopyValuesTo(PositionModule& to) const override;

    // Authored configuration (prototypes in tween assets; the targets come from a blackboard).
    void SetTarget(Transform* target) { _transfromTarget = target; }
    void SetTarget(Rigidbody* target) {
        _targetType = TranslationTarget::Rigidbody;
        _rigidbodyTarget = target;
        _transfromTarget = target ? &target->GetTransform() : nullptr;
    }
    void SetVector(const Vector3& v) { _vector = v; }
    void SetRelativeValues(bool relative) { _relativeValues = relative; }
    void SetSpace(Space space) { _spaceMode = space; }
    void SetAxisConstraints(Axis constraints) { _axisConstraints = constraints; }
    void SetUseSlerp(bool useSlerp) { _useSlerp = useSlerp; }
    void SetPositionSource(Transform* source) { _positionSource = source; }
    const Vector3& From() const { return _from; }

protected:
    void Activate() override;
    void ClearRunTimeState() override;

private:
    Vector3 Destination() const {
        const Vector3 value = _positionAggregator.Value();
        return _relativeValues ? _from + value : value;
    }

    // What a step reads comes first: the module's first 64 bytes, then the head of the
    // aggregator.
    bool _relativeValues = RELATIVE_VALUES;
    bool _useSlerp = USE_SLERP;
    TranslationTarget _targetType = TranslationTarget::Transform;
    Axis _axisConstraints = CONSTRAINTS;
    Space _spaceMode = SPACE;
    Ref<Transform> _transfromTarget;
    Vector3 _from{0.0f};
    PositionAggregator _positionAggregator;
    bool _positionAggregatorDefined = false;
    Vector3 _vector{0.0f};
    Ref<Transform> _positionSource;
    Ref<Rigidbody> _rigidbodyTarget;
    Matrix4x4 _localToWorld{1.0f};  // a body's parent space, for moves in self space
};

}  // namespace tether
