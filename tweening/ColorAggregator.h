#pragma once
// A colour target: a fixed colour, or a gradient evaluated at the tween's progress.
#include <cstdint>
#include <optional>

#include "engine/math/Color.h"
#include "engine/math/Gradient.h"

namespace tether {

class ColorAggregator {
public:
    enum class ColorMode : std::int32_t { Color = 0, Gradient = 1 };

    ColorAggregator() = default;
    ColorAggregator(const Color& color) : _color(color), _colorMode(ColorMode::Color) {}
    ColorAggregator(const Gradient& gradient) : _gradient(gradient), _colorMode(ColorMode::Gradient) {}

    ColorMode Mode() const { return _colorMode; }
    const Color& GetColor() const { return _color; }
    // The gradient in Gradient mode, else null.
    const Gradient* GetGradientIfPossible() const { return _colorMode == ColorMode::Gradient ? &*_gradient : nullptr; }

private:
    Color _color{1.0f, 1.0f, 1.0f, 1.0f};
    std::optional<Gradient> _gradient;  // only in Gradient mode: a colour target allocates nothing
    ColorMode _colorMode = ColorMode::Color;
};

}  // namespace tether
