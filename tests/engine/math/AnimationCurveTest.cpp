#include <gtest/gtest.h>

#include <limits>

#include "engine/math/AnimationCurve.h"

namespace tether::test {
namespace {

// Keys (0, 1) leaving with slope 2, (2, 3) arriving with slope -1 and leaving flat, (3, 0)
// arriving flat. Expected values are worked by hand from the Hermite basis
// h00 = 2s^3 - 3s^2 + 1, h10 = s^3 - 2s^2 + s, h01 = -2s^3 + 3s^2, h11 = s^3 - s^2, with the
// tangents scaled by the segment length (2 for the first segment, 1 for the second).
AnimationCurve ThreeKeys() {
    return AnimationCurve({Keyframe(2, 3, -1, 0), Keyframe(0, 1, 0, 2), Keyframe(3, 0, 0, 0)});
}

struct Sample {
    float time, value;
};

void ExpectSamples(const AnimationCurve& curve, std::initializer_list<Sample> samples) {
    for (const Sample& s : samples) EXPECT_NEAR(curve.Evaluate(s.time), s.value, 1e-5f) << "at " << s.time;
}

TEST(AnimationCurveTest, EvaluatesTheHermiteSplineBetweenKeys) {
    ExpectSamples(ThreeKeys(), {
                                   {0.0f, 1.0f},
                                   // s = 0.25: 0.84375*1 + 0.140625*(2*2) + 0.15625*3 + (-0.046875)*(2*-1)
                                   {0.5f, 1.96875f},
                                   // s = 0.5: 0.5*1 + 0.125*4 + 0.5*3 + (-0.125)*(-2)
                                   {1.0f, 2.75f},
                                   {2.0f, 3.0f},
                                   // flat tangents: h00*3 + h01*0
                                   {2.25f, 2.53125f},
                                   {2.5f, 1.5f},
                                   {3.0f, 0.0f},
                               });
}

TEST(AnimationCurveTest, WrapModesBeforeAndAfterTheKeys) {
    AnimationCurve curve = ThreeKeys();  // keyed over [0, 3]
    ExpectSamples(curve, {{-1.0f, 1.0f}, {-100.0f, 1.0f}, {5.0f, 0.0f}, {1e9f, 0.0f}});

    curve.SetPreWrapMode(WrapMode::Loop);
    curve.SetPostWrapMode(WrapMode::Loop);
    ExpectSamples(curve, {{3.5f, 1.96875f}, {4.0f, 2.75f}, {-2.0f, 2.75f}, {-2.5f, 1.96875f}, {6.0f, 1.0f}});

    curve.SetPreWrapMode(WrapMode::PingPong);
    curve.SetPostWrapMode(WrapMode::PingPong);
    // After the end the range plays backward: 3.5 reads 2.5, 5.5 reads 0.5; before the start
    // it is mirrored: -1 reads 1.
    ExpectSamples(curve, {{3.5f, 1.5f}, {5.5f, 1.96875f}, {-1.0f, 2.75f}, {7.0f, 2.75f}});

    // Each side has its own mode.
    curve.SetPreWrapMode(WrapMode::Clamp);
    curve.SetPostWrapMode(WrapMode::Loop);
    ExpectSamples(curve, {{-0.5f, 1.0f}, {3.5f, 1.96875f}});

    // A range that does not start at zero wraps around its own start.
    AnimationCurve shifted = AnimationCurve::Linear(10, 0, 12, 4);
    shifted.SetPostWrapMode(WrapMode::Loop);
    shifted.SetPreWrapMode(WrapMode::PingPong);
    ExpectSamples(shifted, {{13.0f, 2.0f}, {9.5f, 1.0f}});

    // An infinite time cannot be looped; it holds the end it ran off.
    shifted.SetPreWrapMode(WrapMode::Loop);
    EXPECT_FLOAT_EQ(shifted.Evaluate(std::numeric_limits<float>::infinity()), 4.0f);
    EXPECT_FLOAT_EQ(shifted.Evaluate(-std::numeric_limits<float>::infinity()), 0.0f);
}

TEST(AnimationCurveTest, EaseInOutLinearAndConstantPresets) {
    ExpectSamples(AnimationCurve::EaseInOut(0, 0, 1, 1), {{0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}});
    // From (0, 1) to (1, 1) the ease is constant 1.
    ExpectSamples(AnimationCurve::EaseInOut(0, 1, 1, 1), {{0.0f, 1.0f}, {0.3f, 1.0f}, {1.0f, 1.0f}});
    ExpectSamples(AnimationCurve::EaseInOut(2, 10, 4, 0), {{3.0f, 5.0f}, {2.5f, 8.4375f}});

    ExpectSamples(AnimationCurve::Linear(0, 0, 1, 1), {{0.25f, 0.25f}, {0.9f, 0.9f}, {2.0f, 1.0f}});
    ExpectSamples(AnimationCurve::Linear(0, 2, 4, -2), {{1.0f, 1.0f}, {3.0f, -1.0f}});
    const AnimationCurve linear = AnimationCurve::Linear(0, 2, 4, -2);
    EXPECT_FLOAT_EQ(linear[0].outTangent, -1.0f);
    EXPECT_FLOAT_EQ(linear[1].inTangent, -1.0f);

    ExpectSamples(AnimationCurve::Constant(0, 1, 7), {{-1.0f, 7.0f}, {0.5f, 7.0f}});
    // A zero-length span holds the end value rather than dividing by zero.
    ExpectSamples(AnimationCurve::Linear(1, 0, 1, 5), {{0.0f, 5.0f}, {1.0f, 5.0f}, {2.0f, 5.0f}});
}

TEST(AnimationCurveTest, EmptySingleAndSteppedCurves) {
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(AnimationCurve({Keyframe(1, 4)}).Evaluate(-3.0f), 4.0f);

    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve stepped({Keyframe(0, 0, 0, inf), Keyframe(1, 5)});
    ExpectSamples(stepped, {{0.0f, 0.0f}, {0.99f, 0.0f}, {1.0f, 5.0f}});
}

TEST(AnimationCurveTest, KeysStaySortedAndUniqueInTime) {
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(1.0f, 10.0f), 0);
    EXPECT_EQ(curve.AddKey(0.0f, 0.0f), 0);
    EXPECT_EQ(curve.AddKey(0.5f, 2.0f), 1);
    EXPECT_EQ(curve.AddKey(0.5f, 99.0f), -1);  // a key already has that time
    ASSERT_EQ(curve.Length(), 3);
    EXPECT_FLOAT_EQ(curve[0].time, 0.0f);
    EXPECT_FLOAT_EQ(curve[1].time, 0.5f);
    EXPECT_FLOAT_EQ(curve[1].value, 2.0f);
    EXPECT_FLOAT_EQ(curve[2].time, 1.0f);

    EXPECT_EQ(curve.MoveKey(0, Keyframe(2.0f, 1.0f)), 2);
    EXPECT_FLOAT_EQ(curve[0].time, 0.5f);
    EXPECT_FLOAT_EQ(curve[2].time, 2.0f);
    const AnimationCurve before = curve;
    EXPECT_EQ(curve.MoveKey(0, Keyframe(1.0f, 1.0f)), -1);  // would collide with the key at 1
    EXPECT_EQ(curve.MoveKey(7, Keyframe(3.0f, 1.0f)), -1);
    EXPECT_EQ(curve, before);
    EXPECT_EQ(curve.MoveKey(1, Keyframe(1.0f, 42.0f)), 1);  // same time, new value
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 42.0f);

    EXPECT_FALSE(curve.RemoveKey(3));
    EXPECT_TRUE(curve.RemoveKey(0));
    EXPECT_EQ(curve.Length(), 2);

    // Given keys are sorted, and of two at one time the first given wins.
    curve.SetKeys({Keyframe(3, 3), Keyframe(1, 1), Keyframe(3, 30), Keyframe(2, 2)});
    ASSERT_EQ(curve.Length(), 3);
    EXPECT_FLOAT_EQ(curve[2].value, 3.0f);
}

}  // namespace
}  // namespace tether::test
