#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/MathUtil.h"

namespace tether::test {
namespace {

struct WrapCase {
    float t, length, repeat, pingPong;
};

TEST(MathUtilTest, RepeatAndPingPongWrapBothWays) {
    const WrapCase cases[] = {
        {0.0f, 5.0f, 0.0f, 0.0f},  {2.0f, 5.0f, 2.0f, 2.0f},   {5.0f, 5.0f, 0.0f, 5.0f},
        {7.0f, 5.0f, 2.0f, 3.0f},  {-1.0f, 5.0f, 4.0f, 1.0f},  {-6.0f, 5.0f, 4.0f, 4.0f},
        {12.5f, 5.0f, 2.5f, 2.5f}, {0.75f, 0.5f, 0.25f, 0.25f},
    };
    for (const WrapCase& c : cases) {
        EXPECT_FLOAT_EQ(Repeat(c.t, c.length), c.repeat) << "Repeat(" << c.t << ", " << c.length << ")";
        EXPECT_FLOAT_EQ(PingPong(c.t, c.length), c.pingPong) << "PingPong(" << c.t << ", " << c.length << ")";
    }
    // Just below a multiple, floor can round the quotient up; the result must stay in range.
    const float r = Repeat(-1e-8f, 1.0f);
    EXPECT_GE(r, 0.0f);
    EXPECT_LE(r, 1.0f);
}

TEST(MathUtilTest, AnglesTakeTheShortWayRound) {
    struct Case {
        float from, to, delta;
    };
    const Case cases[] = {{0, 90, 90},     {0, 270, -90},   {350, 10, 20},  {10, 350, -20},
                          {-720, 30, 30},  {0, 180, 180},   {45, 45, 0},    {1080, -1080, 0}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(DeltaAngle(c.from, c.to), c.delta) << c.from << " -> " << c.to;

    EXPECT_FLOAT_EQ(LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(LerpAngle(350.0f, 10.0f, 2.0f), 370.0f);  // clamped to the end
    EXPECT_FLOAT_EQ(MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    EXPECT_FLOAT_EQ(MoveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f);  // lands on target exactly
}

TEST(MathUtilTest, InterpolationClampsUnlessUnclamped) {
    EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_FLOAT_EQ(LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_FLOAT_EQ(LerpUnclamped(2.0f, 4.0f, -1.0f), 0.0f);
    EXPECT_EQ(Lerp(Vector3(0, 0, 0), Vector3(2, 4, 6), 2.0f), Vector3(2, 4, 6));
    EXPECT_EQ(LerpUnclamped(Vector3(0, 0, 0), Vector3(2, 4, 6), 2.0f), Vector3(4, 8, 12));

    EXPECT_FLOAT_EQ(InverseLerp(2.0f, 4.0f, 3.5f), 0.75f);
    EXPECT_FLOAT_EQ(InverseLerp(4.0f, 2.0f, 3.5f), 0.25f);
    EXPECT_FLOAT_EQ(InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
    EXPECT_FLOAT_EQ(InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);  // no division by zero

    EXPECT_FLOAT_EQ(Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(Clamp(-5.0f, 2.0f, 1.0f), 2.0f);  // min wins when the range is inverted
    EXPECT_FLOAT_EQ(SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
}

TEST(MathUtilTest, MoveTowardsStopsAtTheTarget) {
    EXPECT_FLOAT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_FLOAT_EQ(MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    EXPECT_EQ(MoveTowards(Vector3(0, 0, 0), Vector3(3, 4, 0), 2.5f), Vector3(1.5f, 2.0f, 0));
    EXPECT_EQ(MoveTowards(Vector3(0, 0, 0), Vector3(3, 4, 0), 5.0f), Vector3(3, 4, 0));
    EXPECT_EQ(MoveTowards(Vector3(1, 1, 1), Vector3(1, 1, 1), 0.0f), Vector3(1, 1, 1));  // no NaN
}

TEST(MathUtilTest, ApproximatelyScalesWithMagnitude) {
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Approximately(0.0f, 1e-4f));
    EXPECT_TRUE(Approximately(0.0f, 1e-7f));
}

// The spring is critically damped: from rest, the gap to the target decays as
// (1 + w t) e^(-w t) with w = 2 / smoothTime, whatever the frame rate.
TEST(MathUtilTest, SmoothDampFollowsTheCriticallyDampedSpringWithoutOvershoot) {
    const float smoothTime = 0.3f;
    const float w = 2.0f / smoothTime;
    for (float dt : {1.0f / 120.0f, 1.0f / 60.0f, 1.0f / 20.0f}) {
        float x = 0.0f;
        float velocity = 0.0f;
        float elapsed = 0.0f;
        float maxSeen = 0.0f;
        while (elapsed < 0.6f - 1e-4f) {
            x = SmoothDamp(x, 10.0f, velocity, smoothTime, dt);
            elapsed += dt;
            maxSeen = std::max(maxSeen, x);
            const float expected = 10.0f - 10.0f * (1.0f + w * elapsed) * std::exp(-w * elapsed);
            ASSERT_NEAR(x, expected, 0.1f) << "dt " << dt << " at " << elapsed;
        }
        EXPECT_LE(maxSeen, 10.0f);
    }

    // Moving fast toward the target, the next step would pass it: it lands there and stops.
    float velocity = 100.0f;
    EXPECT_FLOAT_EQ(SmoothDamp(0.0f, 1.0f, velocity, 0.1f, 0.1f), 1.0f);
    EXPECT_FLOAT_EQ(velocity, 0.0f);
    // A step far longer than smoothTime settles next to the target, not past it.
    velocity = 0.0f;
    EXPECT_NEAR(SmoothDamp(0.0f, 1.0f, velocity, 0.1f, 10.0f), 1.0f, 1e-3f);

    // maxSpeed caps the motion; a zero step changes nothing.
    velocity = 0.0f;
    const float capped = SmoothDamp(0.0f, 100.0f, velocity, 0.5f, 0.1f, 2.0f);
    EXPECT_LE(capped, 2.0f * 0.1f + 1e-5f);
    velocity = 3.0f;
    EXPECT_FLOAT_EQ(SmoothDamp(5.0f, 100.0f, velocity, 0.5f, 0.0f), 5.0f);
    EXPECT_FLOAT_EQ(velocity, 3.0f);
}

TEST(MathUtilTest, SmoothDampVectorMatchesTheScalarSpringAlongTheLine) {
    Vector3 pos(0, 0, 0);
    Vector3 velocity(0, 0, 0);
    float x = 0.0f;
    float xVelocity = 0.0f;
    const Vector3 target(3, 0, 4);  // 5 units away
    for (int i = 0; i < 30; ++i) {
        pos = SmoothDamp(pos, target, velocity, 0.25f, 1.0f / 60.0f);
        x = SmoothDamp(x, 5.0f, xVelocity, 0.25f, 1.0f / 60.0f);
        ASSERT_NEAR(glm::length(pos), x, 1e-4f);
        ASSERT_NEAR(glm::length(glm::cross(pos, target)), 0.0f, 1e-4f);  // stays on the line
    }
}

TEST(MathUtilTest, VectorAnglesProjectionsAndSlerp) {
    EXPECT_FLOAT_EQ(Angle(Vector3(1, 0, 0), Vector3(0, 0, 5)), 90.0f);
    EXPECT_FLOAT_EQ(Angle(Vector3(1, 0, 0), Vector3(-2, 0, 0)), 180.0f);
    EXPECT_FLOAT_EQ(Angle(Vector3(0, 0, 0), Vector3(1, 0, 0)), 0.0f);
    // Counter-clockwise about +Y, seen from above, turns +X toward -Z.
    EXPECT_FLOAT_EQ(SignedAngle(Vector3(1, 0, 0), Vector3(0, 0, -1), Vector3(0, 1, 0)), 90.0f);
    EXPECT_FLOAT_EQ(SignedAngle(Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0)), -90.0f);

    EXPECT_EQ(Project(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(0, 4, 0));
    EXPECT_EQ(ProjectOnPlane(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(3, 0, 5));
    EXPECT_EQ(Project(Vector3(3, 4, 5), Vector3(0, 0, 0)), Vector3(0, 0, 0));
    EXPECT_EQ(Reflect(Vector3(1, -1, 0), Vector3(0, 1, 0)), Vector3(1, 1, 0));
    EXPECT_EQ(ClampMagnitude(Vector3(0, 6, 8), 5.0f), Vector3(0, 3, 4));
    EXPECT_EQ(ClampMagnitude(Vector3(0, 3, 0), 5.0f), Vector3(0, 3, 0));
    EXPECT_EQ(NormalizeOrZero(Vector3(0, 0, 0)), Vector3(0, 0, 0));

    // Direction turns evenly, length blends linearly: halfway from 2*X to 4*Z is 3 units at 45 degrees.
    const Vector3 half = Slerp(Vector3(2, 0, 0), Vector3(0, 0, 4), 0.5f);
    EXPECT_NEAR(glm::length(half), 3.0f, 1e-5f);
    EXPECT_NEAR(Angle(half, Vector3(1, 0, 0)), 45.0f, 1e-3f);
    const Vector3 past = SlerpUnclamped(Vector3(1, 0, 0), Vector3(0, 0, 1), 2.0f);
    EXPECT_NEAR(glm::distance(past, Vector3(-1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(Slerp(Vector3(1, 0, 0), Vector3(0, 0, 1), 2.0f), Vector3(0, 0, 1));
    // Opposite directions still turn through a perpendicular, never collapse through zero.
    const Vector3 across = Slerp(Vector3(1, 0, 0), Vector3(-1, 0, 0), 0.5f);
    EXPECT_NEAR(glm::length(across), 1.0f, 1e-5f);
    EXPECT_NEAR(across.x, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace tether::test
