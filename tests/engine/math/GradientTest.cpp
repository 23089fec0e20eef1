/*
 * Checks how a gradient evaluates its colour keys and alpha keys, which are two separate lists
 * that need not share times. Blend mode interpolates between neighbouring keys, while Fixed mode
 * steps from one to the next. In both modes, times outside the keys take the nearest end key.
 */
#include <gtest/gtest.h>

#include "engine/math/Gradient.h"

namespace tether::test {
namespace {

::testing::AssertionResult Near(const Color& a, const Color& b) {
    // Blended channels can carry rounding error, so each is compared within this tolerance instead
    // of with ==.
    const float e = 1e-5f;
    if (std::fabs(a.r - b.r) <= e && std::fabs(a.g - b.g) <= e && std::fabs(a.b - b.b) <= e && std::fabs(a.a - b.a) <= e)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") vs (" << b.r
                                         << ", " << b.g << ", " << b.b << ", " << b.a << ")";
}

TEST(GradientTest, DefaultIsOpaqueWhite) {
    const Gradient g;
    EXPECT_EQ(g.Evaluate(0.0f), Color::White());
    EXPECT_EQ(g.Evaluate(0.7f), Color::White());
    EXPECT_EQ(g.ColorKeys().size(), 2u);
    EXPECT_EQ(g.AlphaKeys().size(), 2u);
    // No keys at all: still white and opaque, never garbage.
    EXPECT_EQ(Gradient({}, {}).Evaluate(0.5f), Color::White());
}

TEST(GradientTest, BlendMixesColourAndAlphaKeysIndependently) {
    // Red to green by 0.2, green after; alpha fades in over the whole range.
    const Gradient g({{Color::Red(), 0.0f}, {Color::Green(), 0.2f}, {Color::Green(), 1.0f}},
                     {{0.0f, 0.0f}, {1.0f, 1.0f}});
    EXPECT_TRUE(Near(g.Evaluate(0.0f), {1, 0, 0, 0}));
    // Time 0.1 is halfway through the colour span 0 to 0.2 but only a tenth of the way through the
    // alpha span.
    EXPECT_TRUE(Near(g.Evaluate(0.1f), {0.5f, 0.5f, 0, 0.1f}));
    EXPECT_TRUE(Near(g.Evaluate(0.2f), {0, 1, 0, 0.2f}));
    EXPECT_TRUE(Near(g.Evaluate(0.6f), {0, 1, 0, 0.6f}));
    // Outside the keys the ends hold.
    EXPECT_TRUE(Near(g.Evaluate(-1.0f), {1, 0, 0, 0}));
    EXPECT_TRUE(Near(g.Evaluate(2.0f), {0, 1, 0, 1}));
}

TEST(GradientTest, KeysAreSortedAndEndKeysNeedNotBeAtZeroOrOne) {
    // The colour key's own alpha is ignored; alpha comes only from the alpha keys.
    const Gradient g({{Color::Blue(), 0.75f}, {Color(1, 1, 1, 0), 0.25f}}, {{0.5f, 0.5f}});
    EXPECT_FLOAT_EQ(g.ColorKeys().front().time, 0.25f);
    EXPECT_TRUE(Near(g.Evaluate(0.1f), {1, 1, 1, 0.5f}));
    // Halfway from white at 0.25 to blue at 0.75, red and green drop to 0.5 while blue stays 1.
    EXPECT_TRUE(Near(g.Evaluate(0.5f), {0.5f, 0.5f, 1, 0.5f}));
    EXPECT_TRUE(Near(g.Evaluate(0.9f), {0, 0, 1, 0.5f}));
}

TEST(GradientTest, FixedModeHoldsEachKeyUpToItsTime) {
    // A key covers times up to and including its own. Alpha is therefore 1 through 0.3 and 0 after
    // it, while red lasts through 0.5, so the two lists step at different times.
    const Gradient g({{Color::Red(), 0.5f}, {Color::Blue(), 1.0f}}, {{1.0f, 0.3f}, {0.0f, 0.6f}},
                     GradientMode::Fixed);
    EXPECT_TRUE(Near(g.Evaluate(0.0f), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(g.Evaluate(0.3f), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(g.Evaluate(0.4f), {1, 0, 0, 0}));
    EXPECT_TRUE(Near(g.Evaluate(0.5f), {1, 0, 0, 0}));
    EXPECT_TRUE(Near(g.Evaluate(0.51f), {0, 0, 1, 0}));
    // Past the last key of each list its value holds: blue, with alpha 0.
    EXPECT_TRUE(Near(g.Evaluate(1.5f), {0, 0, 1, 0}));
}

}  // namespace
}  // namespace tether::test
