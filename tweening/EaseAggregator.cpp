/*
 * Converts between an authored ease, stored as a preset index or a curve, and a callable one.
 * Functions are searched for in the Easing table on construction, and func() looks the index up
 * again.
 */
#include "tweening/EaseAggregator.h"

#include <utility>

namespace tether {

EaseAggregator EaseAggregator::FromPreset(int presetIndex) {
    EaseAggregator a;
    a._funcPresetIndex = presetIndex;
    return a;
}

EaseAggregator::EaseAggregator(AnimationCurve curve) : _curve(std::move(curve)), _easeType(EaseType::Curve) {}

EaseAggregator::EaseAggregator(EaseFunction function) {
    const int index = function ? Easing::IndexOf(function) : -1;
    _funcPresetIndex = index < 0 ? 0 : index;
}

EaseAggregator::EaseAggregator(const Ease& function) {
    // Finds only a plain EaseFunction held in the wrapper; a lambda, even one that calls a preset,
    // yields null and becomes preset 0.
    const EaseFunction* target = function ? function.target<EaseFunction>() : nullptr;
    const int index = target ? Easing::IndexOf(*target) : -1;
    _funcPresetIndex = index < 0 ? 0 : index;
}

Ease EaseAggregator::func() const {
    if (_easeType == EaseType::Presets) return Easing::Preset(_funcPresetIndex);
    // Captures a copy of the curve, so the returned ease can outlive this aggregator.
    return [curve = _curve](float k) { return curve.Evaluate(k); };
}

}  // namespace tether

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(EaseAggregator) {
    type.Field("_funcPresetIndex", &EaseAggregator::_funcPresetIndex)
        .Field("_curve", &EaseAggregator::_curve)
        .Field("_easeType", &EaseAggregator::_easeType);
}

}  // namespace tether
