/*
 * Keeps a gradient's colour and alpha keys in two separately sorted lists and samples them. The
 * constructor taking keys goes through SetKeys, which ends in OnLoaded, where both lists are
 * sorted. Evaluate finds its place in each list by binary search, so it relies on that order;
 * fields filled in through the registrations at the end need OnLoaded before the first Evaluate.
 */
#include "engine/math/Gradient.h"

#include <algorithm>

#include "engine/reflect/Serializer.h"

namespace tether {

namespace {

template <typename Key>
void SortByTime(std::vector<Key>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// The keyed value at time; `value` reads a key's value, `mix` blends two of them.
template <typename Key, typename Value, typename Read, typename Mix>
Value Sample(const std::vector<Key>& keys, float time, GradientMode mode, Value none, Read value, Mix mix) {
    if (keys.empty()) return none;
    // First key at or after time.
    const auto next = std::lower_bound(keys.begin(), keys.end(), time,
                                       [](const Key& k, float t) { return k.time < t; });
    // Also guarantees that next - 1 below is a real key.
    if (next == keys.begin()) return value(keys.front());
    if (next == keys.end()) return value(keys.back());
    // With keys at 0 and 0.5, time 0.2 already takes the value of the key at 0.5.
    if (mode == GradientMode::Fixed) return value(*next);
    const Key& prev = *(next - 1);
    const float span = next->time - prev.time;
    // Keys at 0.2 and 0.6 sampled at 0.3 give t = 0.1 / 0.4 = 0.25.
    const float t = span > 0.0f ? (time - prev.time) / span : 1.0f;
    return mix(value(prev), value(*next), t);
}

}  // namespace

Gradient::Gradient()
    : _colorKeys{{Color::White(), 0.0f}, {Color::White(), 1.0f}}, _alphaKeys{{1.0f, 0.0f}, {1.0f, 1.0f}} {}

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys, GradientMode mode)
    : _mode(mode) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    _colorKeys = std::move(colorKeys);
    _alphaKeys = std::move(alphaKeys);
    OnLoaded();
}

void Gradient::OnLoaded() {
    SortByTime(_colorKeys);
    SortByTime(_alphaKeys);
}

Color Gradient::Evaluate(float time) const {
    Color c = Sample(
        _colorKeys, time, _mode, Color::White(), [](const GradientColorKey& k) { return k.color; },
        [](const Color& a, const Color& b, float t) { return LerpUnclamped(a, b, t); });
    // Replaces the alpha blended from the colour keys, so a colour key's own alpha has no effect.
    c.a = Sample(
        _alphaKeys, time, _mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; },
        [](float a, float b, float t) { return LerpUnclamped(a, b, t); });
    return c;
}

TETHER_REGISTER(GradientColorKey) {
    type.Field("color", &GradientColorKey::color).Field("time", &GradientColorKey::time);
}

TETHER_REGISTER(GradientAlphaKey) {
    type.Field("alpha", &GradientAlphaKey::alpha).Field("time", &GradientAlphaKey::time);
}

TETHER_REGISTER(Gradient) {
    type.Field("colorKeys", &Gradient::_colorKeys)
        .Field("alphaKeys", &Gradient::_alphaKeys)
        .Field("mode", &Gradient::_mode);
}

}  // namespace tether
