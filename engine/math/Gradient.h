#pragma once
// A colour ramp over time 0..1, keyed separately in colour (rgb) and alpha, so a fade can be
// authored independently of the tint. Times outside the keys take the nearest end key.
#include <vector>

#include "engine/math/Color.h"
#include "engine/reflect/SerializerFwd.h"
#include "engine/reflect/TypeInfo.h"

namespace tether {

// A colour key; only its red, green and blue are used.
struct GradientColorKey {
    TETHER_VALUE_TYPE(GradientColorKey)

    Color color = Color::White();
    float time = 0.0f;

    constexpr GradientColorKey() = default;
    constexpr GradientColorKey(const Color& keyColor, float keyTime) : color(keyColor), time(keyTime) {}
    constexpr bool operator==(const GradientColorKey&) const = default;
};

struct GradientAlphaKey {
    TETHER_VALUE_TYPE(GradientAlphaKey)

    float alpha = 1.0f;
    float time = 0.0f;

    constexpr GradientAlphaKey() = default;
    constexpr GradientAlphaKey(float keyAlpha, float keyTime) : alpha(keyAlpha), time(keyTime) {}
    constexpr bool operator==(const GradientAlphaKey&) const = default;
};

enum class GradientMode {
    Blend,  // linear between the keys on either side
    Fixed,  // each key's value holds from the previous key's time up to and including its own
};
TETHER_ENUM_NAMES(GradientMode, {GradientMode::Blend, "Blend"}, {GradientMode::Fixed, "Fixed"})

class Gradient {
    TETHER_VALUE_TYPE(Gradient)

public:
    // Opaque white from 0 to 1.
    Gradient();
    // Keys are sorted by time (stable: of equal times the first given comes first).
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
             GradientMode mode = GradientMode::Blend);

    // The colour at time: rgb from the colour keys, alpha from the alpha keys. Without colour
    // keys the rgb is white; without alpha keys the alpha is 1.
    Color Evaluate(float time) const;

    const std::vector<GradientColorKey>& ColorKeys() const { return _colorKeys; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return _alphaKeys; }
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    GradientMode Mode() const { return _mode; }
    void SetMode(GradientMode mode) { _mode = mode; }

    // After the authored fields are read: authored keys may come in any order.
    void OnLoaded();

    bool operator==(const Gradient&) const = default;

private:
    std::vector<GradientColorKey> _colorKeys;
    std::vector<GradientAlphaKey> _alphaKeys;
    GradientMode _mode = GradientMode::Blend;
};

}  // namespace tether
