#pragma once
// A colour as four floats: red, green, blue and alpha, nominally 0..1 (HDR colours go above 1).
// Colours are stored as authored, in gamma (sRGB) space; Linear() and Gamma() convert.
#include <string>
#include <string_view>

#include "engine/math/MathUtil.h"
#include "engine/reflect/TypeInfo.h"

namespace tether {

struct Color32;

struct Color {
    TETHER_VALUE_TYPE(Color)

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // Opaque by default, so an authored colour that leaves alpha out is visible.
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}
    constexpr explicit Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Yellow() { return {1.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    // Transparent black.
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    constexpr Vector4 ToVector4() const { return {r, g, b, a}; }
    constexpr float& operator[](int i) { return i == 0 ? r : i == 1 ? g : i == 2 ? b : a; }
    constexpr float operator[](int i) const { return i == 0 ? r : i == 1 ? g : i == 2 ? b : a; }

    // The same colour with another alpha.
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Perceived brightness (Rec. 601 weights), alpha ignored.
    constexpr float Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    constexpr float MaxColorComponent() const { return r > g ? (r > b ? r : b) : (g > b ? g : b); }

    // sRGB transfer: gamma-space colour to linear light, and back. Alpha is unchanged; channels
    // are clamped to 0..1 first.
    Color Linear() const;
    Color Gamma() const;

    // Hue, saturation and value all in 0..1 (hue 1 is red again). With hdr false the result is
    // clamped to 0..1; with it, a value above 1 brightens every channel.
    static Color HSVToRGB(float hue, float saturation, float value, bool hdr = true);
    // Alpha is ignored; grey gives hue 0 and saturation 0.
    static void RGBToHSV(const Color& rgb, float& hue, float& saturation, float& value);

    // 8-bit form, each channel clamped to 0..1 and rounded to the nearest step.
    Color32 ToColor32() const;

    // "RRGGBBAA" in upper-case hexadecimal, through the 8-bit form.
    std::string ToHex() const;
    // Reads "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (the '#' is optional); false and no
    // change on anything else.
    static bool TryParseHex(std::string_view text, Color& out);

    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    // Channel by channel: tinting.
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
    constexpr bool operator==(const Color&) const = default;
};

constexpr Color operator*(float s, const Color& c) { return c * s; }

constexpr Color LerpUnclamped(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
constexpr Color Lerp(const Color& a, const Color& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

// Channel by channel within the tolerance of Approximately(float, float).
bool Approximately(const Color& a, const Color& b);

}  // namespace tether
