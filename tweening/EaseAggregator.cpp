#include "tweening/EaseAggregator.h"

#include <utility>

namespace tether {

EaseAggregator EaseAggregator::FromPreset(int presetIndex) {
    EaseAggregator a;
    a._funcPresetIndex = presetIndex;
    return a;
}

EaseAggregator EaseAggregator::FromCurve(Ease curve) {
    EaseAggregator a;
    if (curve) a._curve = std::move(curve);
    a._easeType = EaseType::Curve;
    return a;
}

EaseAggregator::EaseAggregator(EaseFunction function) {
    const int index = function ? Easing::IndexOf(function) : -1;
    _funcPresetIndex = index < 0 ? 0 : index;
}

EaseAggregator::EaseAggregator(const Ease& function) {
    const EaseFunction* target = function ? function.target<EaseFunction>() : nullptr;
    const int index = target ? Easing::IndexOf(*target) : -1;
    _funcPresetIndex = index < 0 ? 0 : index;
}

Ease EaseAggregator::func() const {
    if (_easeType == EaseType::Presets) return Easing::Preset(_funcPresetIndex);
    return _curve;
}

}  // namespace tether
