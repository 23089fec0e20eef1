#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/MathUtil.h"
#include "engine/math/Rotation.h"

namespace tether::test {
namespace {

// q and -q are the same rotation.
::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float toleranceDegrees = 0.01f) {
    const float angle = Angle(a, b);
    if (angle <= toleranceDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    if (glm::distance(a, b) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

TEST(RotationTest, EulerOrderIsZThenXThenY) {
    // Yaw turns forward toward +X, pitch turns it down.
    EXPECT_TRUE(Near(EulerDegrees({0, 90, 0}) * kVector3Forward, {1, 0, 0}));
    EXPECT_TRUE(Near(EulerDegrees({90, 0, 0}) * kVector3Forward, {0, -1, 0}));
    EXPECT_TRUE(Near(EulerDegrees({0, 0, 90}) * kVector3Up, {-1, 0, 0}));
    // Pitch applied before yaw: up tips toward forward, then yaw swings it to +X.
    EXPECT_TRUE(Near(EulerDegrees({90, 90, 0}) * kVector3Up, {1, 0, 0}));
    EXPECT_TRUE(SameRotation(EulerDegrees({20, 30, 40}),
                             AngleAxis(30, kVector3Up) * AngleAxis(20, kVector3Right) * AngleAxis(40, kVector3Forward)));
}

TEST(RotationTest, EulerAnglesRoundTripInto0To360) {
    const Vector3 cases[] = {{0, 0, 0},     {30, 45, 60},   {350, 10, 0},  {80, 200, 300},
                             {275, 359, 1}, {0, 180, 0},    {10, 0, 180},  {-30, -45, -60}};
    for (const Vector3& angles : cases) {
        const Vector3 back = ToEulerDegrees(EulerDegrees(angles));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Compare as rotations, and angle by angle where the input was already normalised.
        EXPECT_TRUE(SameRotation(EulerDegrees(back), EulerDegrees(angles)));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(DeltaAngle(back[i], angles[i]), 0.0f, 0.01f) << "axis " << i << " of " << angles[i];
    }
}

TEST(RotationTest, LookRotationPointsForwardWithoutRoll) {
    const Vector3 directions[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {-2, -1, 0.5f}, {0, 0.3f, -4}};
    for (const Vector3& d : directions) {
        const Quaternion q = LookRotation(d);
        const Vector3 f = glm::normalize(d);
        EXPECT_TRUE(Near(q * kVector3Forward, f));
        EXPECT_NEAR((q * kVector3Right).y, 0.0f, 1e-5f) << "rolled";  // right stays level
        EXPECT_GT((q * kVector3Up).y, 0.0f);                           // and up stays up
        // In Euler terms: pitch from the height, yaw from the heading, no roll.
        const Vector3 e = ToEulerDegrees(q);
        EXPECT_NEAR(DeltaAngle(e.x, -std::asin(f.y) * kRad2Deg), 0.0f, 0.01f);
        EXPECT_NEAR(DeltaAngle(e.y, std::atan2(f.x, f.z) * kRad2Deg), 0.0f, 0.01f);
        EXPECT_NEAR(DeltaAngle(e.z, 0.0f), 0.0f, 0.01f);
    }
}

TEST(RotationTest, LookRotationHonoursUpAndSurvivesDegenerateInput) {
    const Quaternion q = LookRotation({1, 0, 0}, {0, 0, 1});
    EXPECT_TRUE(Near(q * kVector3Forward, {1, 0, 0}));
    EXPECT_TRUE(Near(q * kVector3Up, {0, 0, 1}));
    // Up not perpendicular to forward: only its perpendicular part counts.
    EXPECT_TRUE(Near(LookRotation({0, 0, 1}, {0, 1, 5}) * kVector3Up, {0, 1, 0}));

    // Straight up along the up vector: still looks there.
    const Quaternion up = LookRotation({0, 3, 0});
    EXPECT_TRUE(Near(up * kVector3Forward, {0, 1, 0}));
    EXPECT_NEAR(glm::length(up), 1.0f, 1e-6f);
    EXPECT_EQ(LookRotation({0, 0, 0}), kQuaternionIdentity);
}

TEST(RotationTest, FromToRotationTurnsOneDirectionOntoAnother) {
    struct Case {
        Vector3 from, to;
    };
    const Case cases[] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, -1}}, {{1, 0, 0}, {-1, 0, 0}},
                          {{1, 2, 3}, {-3, 0.5f, 2}}, {{0, 5, 0}, {0, 1, 0}}};
    for (const Case& c : cases) {
        const Quaternion q = FromToRotation(c.from, c.to);
        EXPECT_TRUE(Near(q * glm::normalize(c.from), glm::normalize(c.to)));
        EXPECT_NEAR(Angle(kQuaternionIdentity, q), Angle(c.from, c.to), 0.01f);  // the shortest turn
    }
    EXPECT_EQ(FromToRotation({0, 0, 0}, {1, 0, 0}), kQuaternionIdentity);
}

TEST(RotationTest, AngleAxisAngleAndInverse) {
    EXPECT_NEAR(Angle(kQuaternionIdentity, AngleAxis(30, {0, 1, 0})), 30.0f, 1e-4f);
    EXPECT_NEAR(Angle(AngleAxis(-100, {1, 1, 0}), AngleAxis(100, {1, 1, 0})), 160.0f, 1e-3f);  // short way
    EXPECT_NEAR(Angle(kQuaternionIdentity, AngleAxis(0.01f, {0, 0, 1})), 0.01f, 1e-4f);        // no dead zone
    const Quaternion q = AngleAxis(70, {1, 2, 3});
    EXPECT_NEAR(Angle(q, -q), 0.0f, 1e-4f);
    EXPECT_TRUE(SameRotation(q * Inverse(q), kQuaternionIdentity));
    EXPECT_EQ(AngleAxis(45, {0, 0, 0}), kQuaternionIdentity);

    float degrees = 0.0f;
    Vector3 axis;
    ToAngleAxis(-q, degrees, axis);
    EXPECT_NEAR(degrees, 70.0f, 1e-3f);
    EXPECT_TRUE(Near(axis, glm::normalize(Vector3(1, 2, 3))));
}

TEST(RotationTest, SlerpIsUnclampedOnlyWhenAskedAndTakesTheShortWay) {
    const Quaternion a = kQuaternionIdentity;
    const Quaternion b = AngleAxis(90, kVector3Up);
    EXPECT_TRUE(SameRotation(Slerp(a, b, 0.5f), AngleAxis(45, kVector3Up)));
    EXPECT_TRUE(SameRotation(Slerp(a, b, 1.5f), b));
    EXPECT_TRUE(SameRotation(SlerpUnclamped(a, b, 1.5f), AngleAxis(135, kVector3Up)));
    EXPECT_TRUE(SameRotation(SlerpUnclamped(a, b, -0.5f), AngleAxis(-45, kVector3Up)));
    EXPECT_TRUE(SameRotation(Slerp(a, -b, 0.5f), AngleAxis(45, kVector3Up)));
    // Normalised lerp agrees at the ends and stays on the short arc.
    EXPECT_TRUE(SameRotation(Lerp(a, -b, 1.0f), b));
    EXPECT_NEAR(Angle(Lerp(a, b, 0.5f), AngleAxis(45, kVector3Up)), 0.0f, 0.01f);
    EXPECT_NEAR(glm::length(LerpUnclamped(a, b, 3.0f)), 1.0f, 1e-6f);
}

TEST(RotationTest, RotateTowardsStepsByAtMostTheGivenAngle) {
    const Quaternion target = AngleAxis(90, kVector3Up);
    EXPECT_TRUE(SameRotation(RotateTowards(kQuaternionIdentity, target, 30), AngleAxis(30, kVector3Up)));
    EXPECT_EQ(RotateTowards(kQuaternionIdentity, target, 100), target);
    EXPECT_EQ(RotateTowards(target, target, 5), target);
    // The last step lands exactly, so a loop that waits for equality ends.
    EXPECT_EQ(RotateTowards(AngleAxis(85, kVector3Up), target, 10), target);
}

}  // namespace
}  // namespace tether::test
