/*
 * Checks colour conversions (HSV, 8-bit, hex text, and gamma to linear) along with blending and
 * multiplication. Most conversions are tested in both directions, so a change to one side that its
 * inverse does not match shows up here. Float results are compared within tolerances, while byte
 * results must match exactly.
 */
#include <gtest/gtest.h>

#include "engine/math/Color.h"
#include "engine/math/Color32.h"

namespace tether::test {
namespace {

TEST(ColorTest, HsvRoundTripsAndWrapsHue) {
    struct Case {
        Color rgb;
        float h, s, v;
    };
    // Hue is a fraction of a full turn. For (1, 0, 0.5) red is largest, giving (0 - 0.5) / 6 =
    // -1/12, which wraps to 11/12. For (0.2, 0.4, 0.6) blue is largest and the spread is 0.4,
    // giving (4 - 0.5) / 6 = 7/12 and a saturation of 0.4 / 0.6.
    const Case cases[] = {
        {Color::Red(), 0.0f, 1.0f, 1.0f},
        {Color::Green(), 1.0f / 3.0f, 1.0f, 1.0f},
        {Color::Blue(), 2.0f / 3.0f, 1.0f, 1.0f},
        {Color(1, 1, 0), 1.0f / 6.0f, 1.0f, 1.0f},
        {Color(1, 0, 0.5f), 11.0f / 12.0f, 1.0f, 1.0f},
        {Color(0.2f, 0.4f, 0.6f), 7.0f / 12.0f, 2.0f / 3.0f, 0.6f},
        {Color(0.5f, 0.5f, 0.5f), 0.0f, 0.0f, 0.5f},  // grey: no hue, no saturation
        {Color::Black(), 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // Starting at -1 exposes any output left unwritten, even for grey and black, where zeros
        // are expected.
        float h = -1, s = -1, v = -1;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
        EXPECT_TRUE(Approximately(Color::HSVToRGB(c.h, c.s, c.v), c.rgb)) << c.h << " " << c.s << " " << c.v;
    }
    EXPECT_TRUE(Approximately(Color::HSVToRGB(1.0f, 1.0f, 1.0f), Color::Red()));   // hue 1 is red again
    EXPECT_TRUE(Approximately(Color::HSVToRGB(-0.5f, 1.0f, 1.0f), Color::Cyan()));  // and wraps below 0
    // Values above 1 pass through by default; a false last argument limits the result to 1.
    EXPECT_TRUE(Approximately(Color::HSVToRGB(0.0f, 1.0f, 2.0f), Color(2, 0, 0)));
    EXPECT_TRUE(Approximately(Color::HSVToRGB(0.0f, 1.0f, 2.0f, false), Color::Red()));
}

TEST(ColorTest, EightBitConversionRoundsAndClamps) {
    // 0.5 * 255 is 127.5, which rounds up to 128; truncating would give 127.
    EXPECT_EQ(Color(1.0f, 0.5f, 0.0f, 1.0f).ToColor32(), Color32(255, 128, 0, 255));
    EXPECT_EQ(Color(2.0f, -1.0f, 0.2f, 0.0f).ToColor32(), Color32(255, 0, 51, 0));
    for (int v : {0, 1, 127, 128, 200, 255}) {  // every byte survives the float trip
        const auto b = static_cast<std::uint8_t>(v);
        EXPECT_EQ(Color32(b, b, b, b).ToColor().ToColor32(), Color32(b, b, b, b));
    }
    EXPECT_EQ(Color32::FromRgba(0x11223344u), Color32(0x11, 0x22, 0x33, 0x44));
    EXPECT_EQ(Color32(0x11, 0x22, 0x33, 0x44).ToRgba(), 0x11223344u);
}

TEST(ColorTest, HexTextsParseInEveryFormAndRejectTheRest) {
    struct Case {
        const char* text;
        bool ok;
        Color32 expected;
    };
    // Short forms double each digit, so 8 becomes 0x88 = 136. The leading # is optional, case does
    // not matter, and missing alpha means 255.
    const Case cases[] = {
        {"#FF8000", true, {255, 128, 0, 255}}, {"ff800080", true, {255, 128, 0, 128}},
        {"#F80", true, {255, 136, 0, 255}},    {"#F808", true, {255, 136, 0, 136}},
        {"#12345", false, {}},                 {"#GG0000", false, {}},
        {"", false, {}},                       {"#", false, {}},
        {"#FF0000 ", false, {}},
    };
    for (const Case& c : cases) {
        // Magenta is a marker: a rejected text must leave the output untouched.
        Color parsed = Color::Magenta();
        EXPECT_EQ(Color::TryParseHex(c.text, parsed), c.ok) << c.text;
        EXPECT_EQ(parsed.ToColor32(), c.ok ? c.expected : Color::Magenta().ToColor32()) << c.text;
    }
    EXPECT_EQ(Color(1.0f, 0.5f, 0.0f, 1.0f).ToHex(), "FF8000FF");
}

TEST(ColorTest, GammaAndLinearAreInverseSrgbCurves) {
    EXPECT_NEAR(Color(0.5f, 0.5f, 0.5f).Linear().r, 0.21404f, 1e-4f);
    EXPECT_NEAR(Color(0.02f, 0, 0).Linear().r, 0.02f / 12.92f, 1e-6f);  // the linear toe
    for (float v : {0.0f, 0.01f, 0.25f, 0.5f, 0.9f, 1.0f}) {
        const Color c(v, v * 0.5f, 1.0f - v, 0.3f);
        const Color back = c.Linear().Gamma();
        EXPECT_NEAR(back.r, c.r, 2e-3f);
        EXPECT_NEAR(back.g, c.g, 2e-3f);
        EXPECT_NEAR(back.b, c.b, 2e-3f);
        // Alpha is not gamma encoded, so it must come through both conversions unchanged.
        EXPECT_FLOAT_EQ(back.a, 0.3f);
    }
}

TEST(ColorTest, LerpClampsUnlessUnclampedAndDefaultsAreOpaque) {
    EXPECT_EQ(Lerp(Color::Black(), Color::White(), 0.25f), Color(0.25f, 0.25f, 0.25f, 1.0f));
    EXPECT_EQ(Lerp(Color::Black(), Color::White(), 4.0f), Color::White());
    EXPECT_EQ(LerpUnclamped(Color::Clear(), Color::White(), 2.0f), Color(2, 2, 2, 2));
    EXPECT_EQ(Color(), Color::Black());
    EXPECT_EQ(Color(1, 0, 0) * Color(0.5f, 1, 1, 0.5f), Color(0.5f, 0, 0, 0.5f));
}

}  // namespace
}  // namespace tether::test
