/*
 * Holds the settings, targets and activation state of a rotation tween. Get configures a module in
 * one call with a ready aggregator; the setters serve authored modules, whose aggregator Activate
 * builds. Either way Activate has to run before the first OnUpdate.
 */
#pragma once
// Turns a transform or a rigid body from its rotation at activation to a target rotation
// (absolute), or by an Euler-angle offset (relative), in world or local space.
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "tweening/TranslationTarget.h"
#include "tweening/RotationAggregator.h"
#include "tweening/TweenModule.h"

namespace tether {

class RotationModule final : public TweenModule<RotationModule> {
    TETHER_TYPE(RotationModule, ITweenModule)

public:
    using Space = Transform::Space;
    static constexpr bool USE_SLERP = true;
    static constexpr bool RELATIVE_VALUES = false;
    static constexpr Space SPACE = Space::World;

    static TweenModulePtr<RotationModule> Get(Transform& target, RotationAggregator rotationAggregator,
                                              Space space = SPACE, bool useSlerp = USE_SLERP,
                                              bool relativeValues = RELATIVE_VALUES);
    // Turns the body with kinematic moves; its transform is the transform target.
    static TweenModulePtr<RotationModule> Get(Rigidbody& target, RotationAggregator rotationAggregator,
                                              Space space = SPACE, bool useSlerp = USE_SLERP,
                                              bool relativeValues = RELATIVE_VALUES);

    bool RelativeValues() const override { return _relativeValues; }
    void OnUpdate(float progress) override;
    void CopyValuesTo(RotationModule& to) const override;

    // Leaves _targetType as it is: a module set up for a rigid body still turns that body, and
    // takes only the start rotation and the parent from this transform.
    void SetTarget(Transform* target) { _transfromTarget = target; }
    // Takes effect at activation, and only for a module with neither an aggregator from Get nor a
    // live rotation source.
    void SetEulerAngles(const Vector3& degrees) { _eulerAngles = degrees; }
    void SetRelativeValues(bool relative) { _relativeValues = relative; }
    void SetSpace(Space space) { _spaceMode = space; }
    void SetUseSlerp(bool useSlerp) { _useSlerp = useSlerp; }
    void SetRotationSource(Transform* source) { _rotationSource = source; }

protected:
    void Activate() override;
    void ClearRunTimeState() override;

private:
    bool _relativeValues = RELATIVE_VALUES;
    TranslationTarget _targetType = TranslationTarget::Transform;
    Space _spaceMode = SPACE;
    Vector3 _eulerAngles{0.0f};
    bool _useSlerp = USE_SLERP;
    Ref<Transform> _rotationSource;
    Ref<Transform> _transfromTarget;
    Ref<Rigidbody> _rigidbodyTarget;

    // Activate fills just one of the next two starts: this one for relative turns, the quaternion
    // for absolute ones.
    Vector3 _fromEuler{0.0f};
    Quaternion _fromQuaternion{1.0f, 0.0f, 0.0f, 0.0f};
    RotationAggregator _rotationAggregator;
    // True when Get supplied the aggregator, which Activate then keeps instead of building one.
    bool _rotationAggregatorDefined = false;
    // Read once at activation and applied only to a body in self space.
    Quaternion _localToWorld{1.0f, 0.0f, 0.0f, 0.0f};  // the parent's world rotation
};

}  // namespace tether
