#pragma once
// An authored ease: either an index into the ease presets or an animation curve evaluated at
// the input. The default curve is the linear one from (0, 0) to (1, 1).
#include <cstdint>

#include "engine/math/AnimationCurve.h"
#include "engine/reflect/TypeInfo.h"

#include "tweening/Easing.h"
#include "tweening/TweenDelegates.h"
#include <utility>

namespace tether {

class EaseAggregator {
    TETHER_VALUE_TYPE(EaseAggregator)

public:
    enum class EaseType : std::int32_t { Curve = 0, Presets = 1 };

    // Preset 0 (linear).
    EaseAggregator() = default;
    // A preset by index.
    static EaseAggregator FromPreset(int presetIndex);
    // A curve, evaluated at the input.
    EaseAggregator(AnimationCurve curve);
    static EaseAggregator FromCurve(AnimationCurve curve) { return EaseAggregator(std::move(curve)); }
    // A preset by function: its index in the preset list, 0 when it is not a preset.
    EaseAggregator(EaseFunction function);
    EaseAggregator(const Ease& function);

    static EaseAggregator Linear() { return EaseAggregator(); }

    // The ease this aggregator stands for.
    Ease func() const;
    operator Ease() const { return func(); }
    // The preset function, or null for a curve.
    EaseFunction PresetFunction() const {
        return _easeType == EaseType::Presets ? Easing::Preset(_funcPresetIndex) : nullptr;
    }

    EaseType GetEaseType() const { return _easeType; }
    int PresetIndex() const { return _funcPresetIndex; }

private:
    int _funcPresetIndex = 0;
    AnimationCurve _curve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    EaseType _easeType = EaseType::Presets;
};

}  // namespace tether
