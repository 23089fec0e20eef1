#pragma once
// An authored ease: either an index into the ease presets or a curve.
//
// The curve is held as its evaluation function (input 0..1 to output), so any curve type of
// the engine can stand behind it; the default curve is the linear one from (0, 0) to (1, 1).
#include <cstdint>

#include "tweening/Easing.h"
#include "tweening/TweenDelegates.h"

namespace tether {

class EaseAggregator {
public:
    enum class EaseType : std::int32_t { Curve = 0, Presets = 1 };

    // Preset 0 (linear).
    EaseAggregator() = default;
    // A preset by index.
    static EaseAggregator FromPreset(int presetIndex);
    // A curve, evaluated at the input.
    static EaseAggregator FromCurve(Ease curve);
    // A preset by function: its index in the preset list, 0 when it is not a preset.
    EaseAggregator(EaseFunction function);
    EaseAggregator(const Ease& function);

    static EaseAggregator Linear() { return EaseAggregator(); }

    // The ease this aggregator stands for.
    Ease func() const;
    operator Ease() const { return func(); }

    EaseType GetEaseType() const { return _easeType; }
    int PresetIndex() const { return _funcPresetIndex; }

private:
    int _funcPresetIndex = 0;
    Ease _curve = &Easing::Linear;
    EaseType _easeType = EaseType::Presets;
};

}  // namespace tether
