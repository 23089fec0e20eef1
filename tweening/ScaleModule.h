/*
 * Holds the settings of a local scale tween and the two ends derived from them. Both Get overloads
 * fill the settings, the GameObject one by forwarding its transform; the setters change them
 * afterwards.
 */
#pragma once
// Scales a transform (locally) from its scale at activation to a target scale, or by an offset.
#include "engine/core/GameObject.h"
#include "tweening/Axis.h"
#include "tweening/ScaleAggregator.h"
#include "tweening/TweenModule.h"

namespace tether {

class ScaleModule final : public TweenModule<ScaleModule> {
    TETHER_TYPE(ScaleModule, ITweenModule)

public:
    static constexpr bool RELATIVE_VALUES = false;
    static constexpr Axis CONSTRAINTS = Axis::None;

    static TweenModulePtr<ScaleModule> Get(Transform& target, ScaleAggregator scale,
                                           bool relativeValues = RELATIVE_VALUES, Axis constraints = CONSTRAINTS);
    static TweenModulePtr<ScaleModule> Get(GameObject& target, ScaleAggregator scale,
                                           bool relativeValues = RELATIVE_VALUES, Axis constraints = CONSTRAINTS) {
        return Get(target.GetTransform(), scale, relativeValues, constraints);
    }

    bool RelativeValues() const override { return _relativeValues; }
    void OnUpdate(float progress) override;
    void CopyValuesTo(ScaleModule& to) const override;

    void SetTarget(Transform* target) { _target = target; }
    // OnUpdate reads _from and _to, not _scale, so a new scale or relative flag shows only after
    // the next Activate. A new target or axis constraint counts from the next step.
    void SetScale(const Vector3& scale) { _scale = scale; }
    void SetRelativeValues(bool relative) { _relativeValues = relative; }
    void SetAxisConstraints(Axis constraints) { _axisConstraints = constraints; }

protected:
    void Activate() override;

private:
    bool _relativeValues = RELATIVE_VALUES;
    Axis _axisConstraints = CONSTRAINTS;
    Vector3 _scale{1.0f};
    Ref<Transform> _target;

    // Written by Activate. A relative module is activated again at each repeat, so an offset of 1
    // goes from 2 to 3, then from 3 to 4.
    Vector3 _from{1.0f};
    Vector3 _to{1.0f};
};

}  // namespace tether
