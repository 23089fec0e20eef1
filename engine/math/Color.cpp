/*
 * Converts colours between gamma and linear light, hue-saturation-value, 8-bit channels and
 * hexadecimal text. Both hex directions pass through Color32, so text holds at most 256 steps per
 * channel and nothing above 1. The HSV and 8-bit conversions work on the channels as stored,
 * without applying the sRGB curve.
 */
#include "engine/math/Color.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/color_space.hpp>

#include "engine/math/Color32.h"
#include "engine/reflect/Serializer.h"

namespace tether {

namespace {

// An HDR channel of 1.5 enters the conversion as 1, so Linear followed by Gamma does not bring it
// back.
Vector3 ClampedRgb(const Color& c) { return glm::clamp(Vector3(c.r, c.g, c.b), 0.0f, 1.0f); }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Color Color::Linear() const {
    const Vector3 v = glm::convertSRGBToLinear(ClampedRgb(*this));
    return {v.x, v.y, v.z, a};
}

Color Color::Gamma() const {
    const Vector3 v = glm::convertLinearToSRGB(ClampedRgb(*this));
    return {v.x, v.y, v.z, a};
}

Color Color::HSVToRGB(float hue, float saturation, float value, bool hdr) {
    if (saturation <= 0.0f) {
        const float grey = hdr ? value : Clamp01(value);
        return {grey, grey, grey, 1.0f};
    }
    const float h = Repeat(hue, 1.0f) * 6.0f;  // six sectors of 60 degrees
    // Keeps the sector in 0..5 should rounding bring h up to 6.
    const int sector = std::min(static_cast<int>(h), 5);
    const float f = h - static_cast<float>(sector);
    // Across a sector one channel stays at value, one at p, and the third falls along q or rises
    // along t. Hue 0.25 at full saturation and value gives h = 1.5, sector 1 and f = 0.5, hence
    // (0.5, 1, 0).
    const float p = value * (1.0f - saturation);
    const float q = value * (1.0f - saturation * f);
    const float t = value * (1.0f - saturation * (1.0f - f));
    Color c;
    switch (sector) {
        case 0: c = {value, t, p}; break;
        case 1: c = {q, value, p}; break;
        case 2: c = {p, value, t}; break;
        case 3: c = {p, q, value}; break;
        case 4: c = {t, p, value}; break;
        default: c = {value, p, q}; break;
    }
    if (!hdr) c = {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), 1.0f};
    return c;
}

void Color::RGBToHSV(const Color& rgb, float& hue, float& saturation, float& value) {
    const float max = std::max({rgb.r, rgb.g, rgb.b});
    const float min = std::min({rgb.r, rgb.g, rgb.b});
    const float delta = max - min;
    value = max;
    // Black would divide by a zero max, and grey has no hue and would divide by a zero delta. The
    // value is already set by now.
    if (max <= 0.0f || delta <= 0.0f) {
        hue = 0.0f;
        saturation = 0.0f;
        return;
    }
    saturation = delta / max;
    float h;
    if (rgb.r == max) h = (rgb.g - rgb.b) / delta;
    else if (rgb.g == max) h = 2.0f + (rgb.b - rgb.r) / delta;
    else h = 4.0f + (rgb.r - rgb.g) / delta;
    // Between red and magenta h is negative: (1, 0, 0.5) gives -0.5, which wraps to a hue of about
    // 0.917.
    hue = Repeat(h / 6.0f, 1.0f);
}

Color32 Color::ToColor32() const {
    // The clamp comes before the cast, as 1.5 would otherwise round to 383 and wrap to 127 in a
    // byte. A channel of 0.5 becomes 128.
    const auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
    return {byte(r), byte(g), byte(b), byte(a)};
}

std::string Color::ToHex() const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const Color32 c = ToColor32();
    std::string out(8, '0');
    const std::uint8_t channels[4] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < 4; ++i) {
        out[2 * i] = kDigits[channels[i] >> 4];
        out[2 * i + 1] = kDigits[channels[i] & 0xF];
    }
    return out;
}

bool Color::TryParseHex(std::string_view text, Color& out) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    const std::size_t n = text.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    // Every digit is checked before anything is written, which leaves out untouched on failure and
    // keeps the -1 of HexDigit out of the sums below.
    for (char ch : text)
        if (HexDigit(ch) < 0) return false;

    // Alpha starts opaque because the 3- and 6-digit forms never write the fourth channel.
    std::uint8_t channels[4] = {0, 0, 0, 255};
    if (n <= 4) {
        // Short form: each digit is doubled, "F80" == "FF8800".
        for (std::size_t i = 0; i < n; ++i) channels[i] = static_cast<std::uint8_t>(HexDigit(text[i]) * 17);
    } else {
        // Each pair is one byte, high digit first: "80" gives 8 * 16 + 0 = 128.
        for (std::size_t i = 0; i < n / 2; ++i)
            channels[i] = static_cast<std::uint8_t>(HexDigit(text[2 * i]) * 16 + HexDigit(text[2 * i + 1]));
    }
    out = Color32(channels[0], channels[1], channels[2], channels[3]).ToColor();
    return true;
}

bool Approximately(const Color& a, const Color& b) {
    return Approximately(a.r, b.r) && Approximately(a.g, b.g) && Approximately(a.b, b.b) && Approximately(a.a, b.a);
}

TETHER_REGISTER(Color) {
    type.Field("r", &Color::r).Field("g", &Color::g).Field("b", &Color::b).Field("a", &Color::a);
}

}  // namespace tether
