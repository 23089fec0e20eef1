/*
 * Pins down the easing presets, by index, name and value, and the EaseAggregator that picks one of
 * them, a curve or a custom function. Authored tweens store a preset as its index, so the order of
 * the table is a file format as much as an API. Values are compared within a tolerance, except
 * where an end must be exact or where Bounce.Out has to match its reference formula bit for bit.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tweening/EaseAggregator.h"
#include "tweening/Easing.h"

namespace tether {
namespace {

// Index 0 is linear, followed by ten families of three in the order In, Out, InOut: 1 + 10 * 3 =
// 31. Index 12 is therefore the InOut of the fourth family, Quintic. Inserting a preset anywhere
// but at the end would shift the indexes saved in content.
TEST(EasingTest, PresetsKeepTheirFixedOrderAndNames) {
    const auto& names = Easing::Names();
    ASSERT_EQ(Easing::PresetCount(), 31);
    ASSERT_EQ(names.size(), 31u);
    EXPECT_EQ(names[0], "Easing.Linear");
    EXPECT_EQ(names[1], "Quadratic.In");
    EXPECT_EQ(names[12], "Quintic.InOut");
    EXPECT_EQ(names[16], "Exponential.In");
    EXPECT_EQ(names[24], "Elastic.InOut");
    EXPECT_EQ(names[29], "Bounce.Out");
    EXPECT_EQ(names[30], "Bounce.InOut");
    EXPECT_EQ(Easing::Functions()[22], &Easing::Elastic::In);
    EXPECT_EQ(Easing::Functions()[27], &Easing::Back::InOut);
}

TEST(EasingTest, EveryPresetButElasticInOutMapsZeroToZeroAndOneToOne) {
    for (int i = 0; i < Easing::PresetCount(); ++i) {
        // Elastic.InOut misses both ends by about 0.0005, far more than the tolerance below; the
        // next test covers it.
        if (i == 24) continue;
        const EaseFunction f = Easing::Functions()[static_cast<std::size_t>(i)];
        SCOPED_TRACE(Easing::Names()[static_cast<std::size_t>(i)]);
        EXPECT_NEAR(f(0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(f(1.0f), 1.0f, 1e-6f);
    }
    // The explicit end cases are exact.
    EXPECT_EQ(Easing::Exponential::In(0.0f), 0.0f);
    EXPECT_EQ(Easing::Exponential::Out(1.0f), 1.0f);
    EXPECT_EQ(Easing::Elastic::In(1.0f), 1.0f);
    EXPECT_EQ(Easing::Elastic::Out(0.0f), 0.0f);
}

TEST(EasingTest, ElasticInOutOvershootsBothEndsSlightly) {
    // The offset is 2^-11, or 1/2048 = 0.00048828, below zero at the start and above one at the
    // end.
    EXPECT_NEAR(Easing::Elastic::InOut(0.0f), -0.00048828f, 1e-6f);
    EXPECT_NEAR(Easing::Elastic::InOut(1.0f), 1.00048828f, 1e-6f);
}

TEST(EasingTest, ValuesInsideTheRange) {
    struct Case {
        EaseFunction f;
        float k;
        float expected;
    };
    // Worked by hand from the curves; Circular.In at 0.6, for instance, is 1 - sqrt(1 - 0.36) =
    // 0.2.
    const Case cases[] = {
        {&Easing::Back::In, 0.5f, -0.0876975f},
        {&Easing::Quadratic::InOut, 0.25f, 0.125f},
        {&Easing::Quadratic::InOut, 0.75f, 0.875f},
        {&Easing::Cubic::Out, 0.5f, 0.875f},
        {&Easing::Sinusoidal::InOut, 0.5f, 0.5f},
        {&Easing::Exponential::InOut, 0.5f, 0.5f},
        {&Easing::Circular::In, 0.6f, 0.2f},
        {&Easing::Bounce::Out, 0.5f, 0.765625f},
        {&Easing::Bounce::InOut, 0.5f, 0.5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.f(c.k), c.expected, 1e-5f) << "k = " << c.k;
    // Back leaves the 0..1 range on purpose, so eased values must not be assumed to stay inside
    // it.
    EXPECT_LT(Easing::Back::In(0.3f), 0.0f);
    EXPECT_GT(Easing::Back::Out(0.7f), 1.0f);
    EXPECT_FLOAT_EQ(Easing::Quadratic::Bezier(0.5f, 1.0f), 0.75f);
}

TEST(EasingTest, BounceOutOfOneIsExactlyOne) { EXPECT_EQ(Easing::Bounce::Out(1.0f), 1.0f); }

// Bounce.Out picks its parabola without branches; it must agree bit for bit with the formula as
// written, segment by segment, on both sides of every bound and outside 0..1.
TEST(EasingTest, BounceOutMatchesItsSegmentFormulaEverywhere) {
    // The order of operations matters: 7.5625f * k * k multiplies from the left, and regrouping it
    // could round differently and break the bitwise match.
    auto formula = [](float k) {
        if (k < 0.36363637f) return 7.5625f * k * k;
        if (k < 0.72727275f) return 7.5625f * (k - 0.54545456f) * (k - 0.54545456f) + 0.75f;
        if (k < 0.90909094f) return 7.5625f * (k - 0.8181818f) * (k - 0.8181818f) + 0.9375f;
        return 7.5625f * (k - 0.95454544f) * (k - 0.95454544f) + 0.984375f;
    };
    std::vector<float> inputs = {-0.5f, -0.0f, 0.0f, 1.0f, 1.5f};
    for (int i = 0; i <= 10000; ++i) inputs.push_back(static_cast<float>(i) / 10000.0f);
    // Takes the floats directly below and above each bound, where choosing the wrong segment would
    // show.
    for (float bound : {0.36363637f, 0.72727275f, 0.90909094f})
        for (float k : {std::nextafter(bound, 0.0f), bound, std::nextafter(bound, 1.0f)}) inputs.push_back(k);
    // Comparing bits also tells -0.0 from 0.0, which == treats as equal.
    for (float k : inputs)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(Easing::Bounce::Out(k)), std::bit_cast<std::uint32_t>(formula(k))) << k;
}

TEST(EaseAggregatorTest, ResolvesPresetsCurvesAndFunctions) {
    EXPECT_EQ(EaseAggregator().PresetIndex(), 0);
    EXPECT_EQ(EaseAggregator::FromPreset(5).func()(0.5f), Easing::Cubic::Out(0.5f));
    EXPECT_EQ(EaseAggregator(&Easing::Bounce::In).PresetIndex(), 28);
    // Not a preset: falls back to linear.
    EXPECT_EQ(EaseAggregator(Ease([](float k) { return k * k * k * k * k * k; })).PresetIndex(), 0);
    // The curve ends at 2, so a quarter of the way gives 0.5; the linear preset would give 0.25,
    // which rules out a silent fallback.
    const EaseAggregator curve = EaseAggregator::FromCurve(AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f));
    EXPECT_EQ(curve.GetEaseType(), EaseAggregator::EaseType::Curve);
    EXPECT_FLOAT_EQ(curve.func()(0.25f), 0.5f);
}

}  // namespace
}  // namespace tether
