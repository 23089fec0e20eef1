#pragma once
// A colour with 8 bits per channel, as textures, vertex colours and hex colour texts store it.
#include <cstdint>

#include "engine/math/Color.h"

namespace tether {

struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255)
        : r(red), g(green), b(blue), a(alpha) {}

    // Each channel divided by 255.
    constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    // Packed as 0xRRGGBBAA.
    constexpr std::uint32_t ToRgba() const {
        return (std::uint32_t(r) << 24) | (std::uint32_t(g) << 16) | (std::uint32_t(b) << 8) | std::uint32_t(a);
    }
    static constexpr Color32 FromRgba(std::uint32_t rgba) {
        return {std::uint8_t(rgba >> 24), std::uint8_t(rgba >> 16), std::uint8_t(rgba >> 8), std::uint8_t(rgba)};
    }

    constexpr bool operator==(const Color32&) const = default;
};

}  // namespace tether
