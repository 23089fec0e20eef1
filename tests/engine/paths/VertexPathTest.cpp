// Vertex paths sampled from Bezier paths, checked on curves whose answers are known: a straight
// line, a quarter circle, a whole circle, and paths without length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/paths/BezierPath.h"
#include "engine/paths/VertexPath.h"
#include "tests/support/EngineTest.h"

namespace tether::test {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kRadius = 10.0f;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what) {
    EXPECT_LE(glm::length(actual - expected), tolerance)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// Anchors on the circle of kRadius around the origin in the xy plane, every `step` radians.
std::vector<Vector3> OnCircle(int count, float step) {
    std::vector<Vector3> points;
    for (int i = 0; i < count; ++i) {
        const float a = step * static_cast<float>(i);
        points.emplace_back(kRadius * std::cos(a), kRadius * std::sin(a), 0.0f);
    }
    return points;
}

// The largest angle between one segment and the next (across the wrap when closed).
float LargestTurn(const VertexPath& path) {
    const auto& p = path.LocalPoints();
    const std::size_t n = p.size();
    const std::size_t segments = path.IsClosed() ? n : n - 1;
    float largest = 0.0f;
    for (std::size_t s = 0; s + 1 < segments + (path.IsClosed() ? 1 : 0); ++s) {
        const Vector3 a = p[(s + 1) % n] - p[s % n];
        const Vector3 b = p[(s + 2) % n] - p[(s + 1) % n];
        if (glm::length(a) == 0.0f || glm::length(b) == 0.0f) continue;
        largest = std::max(largest, std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
    }
    return largest;
}

TEST(VertexPathTest, AStraightLineKeepsOnlyItsAnchors) {
    const VertexPath path(BezierPath(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {4, 0, 0}}), nullptr, 0.3f);
    EXPECT_EQ(path.PointCount(), 3u);
    EXPECT_FLOAT_EQ(path.Length(), 4.0f);
    EXPECT_FLOAT_EQ(path.LocalLength(), 4.0f);
    EXPECT_EQ(path.GetBounds(), Bounds::FromMinMax({0, 0, 0}, {4, 0, 0}));

    const struct {
        float time;
        Vector3 point;
    } points[] = {{0.0f, {0, 0, 0}}, {0.25f, {1, 0, 0}}, {0.5f, {2, 0, 0}}, {1.0f, {4, 0, 0}},
                  {-0.5f, {0, 0, 0}}, {1.5f, {4, 0, 0}},  // an open path stops at its ends
                  {std::numeric_limits<float>::infinity(), {4, 0, 0}},
                  {std::numeric_limits<float>::quiet_NaN(), {0, 0, 0}}};
    for (const auto& c : points) {
        ExpectNear(path.GetPointAtTime(c.time), c.point, 1e-5f, "time " + std::to_string(c.time));
        ExpectNear(path.GetDirectionAtTime(c.time), {1, 0, 0}, 1e-5f, "direction at " + std::to_string(c.time));
    }

    const struct {
        Vector3 point;
        float time;
    } closest[] = {{{1, 0, 0}, 0.25f}, {{2, 3, -1}, 0.5f}, {{-5, 1, 0}, 0.0f}, {{9, 0, 0}, 1.0f}};
    for (const auto& c : closest) EXPECT_NEAR(path.GetClosestTimeOnPath(c.point), c.time, 1e-6f) << c.point.x;
}

// A quarter circle through three anchors, sampled at 0.3 rad: every turn is within the bound,
// the length within 1% of the arc, and points and closest times sit where the angle says.
TEST(VertexPathTest, AQuarterCircleStaysWithinItsAngleError) {
    const VertexPath path(BezierPath(OnCircle(3, kPi / 4.0f)), nullptr, 0.3f);
    const float arc = kPi * kRadius / 2.0f;
    EXPECT_LE(LargestTurn(path), 0.3f);
    EXPECT_GT(path.PointCount(), 3u);  // the anchors and vertices between them
    EXPECT_NEAR(path.Length(), arc, arc * 0.01f);
    for (const Vector3& p : path.LocalPoints()) EXPECT_NEAR(glm::length(p), kRadius, kRadius * 0.01f);

    const struct {
        const char* name;
        float angle;   // where on the circle, radians
        float radius;  // how far out
        float time;
    } cases[] = {
        {"start", 0.0f, kRadius, 0.0f},       {"a third", kPi / 6.0f, kRadius, 1.0f / 3.0f},
        {"middle", kPi / 4.0f, kRadius, 0.5f}, {"end", kPi / 2.0f, kRadius, 1.0f},
        {"outside", kPi / 4.0f, 15.0f, 0.5f},  {"inside", kPi / 8.0f, 6.0f, 0.25f},
        {"before the start", -0.5f, 12.0f, 0.0f}, {"past the end", 2.5f, 12.0f, 1.0f},
    };
    for (const auto& c : cases) {
        const Vector3 point(c.radius * std::cos(c.angle), c.radius * std::sin(c.angle), 0.0f);
        EXPECT_NEAR(path.GetClosestTimeOnPath(point), c.time, 0.01f) << c.name;
        if (c.radius != kRadius) continue;
        ExpectNear(path.GetPointAtTime(c.time), point, kRadius * 0.01f, c.name);
        // Travel runs counter-clockwise, along the circle's tangent.
        ExpectNear(path.GetDirectionAtTime(c.time), {-std::sin(c.angle), std::cos(c.angle), 0.0f}, 0.05f, c.name);
    }
}

// A closed circle: the wrap joins the last vertex to the first within the bound, times wrap
// around, and the start is time 0, not 1.
TEST(VertexPathTest, AClosedCircleWrapsAround) {
    const VertexPath path(BezierPath(OnCircle(6, kPi / 3.0f), true), nullptr, 0.3f);
    const float circumference = 2.0f * kPi * kRadius;
    EXPECT_TRUE(path.IsClosed());
    EXPECT_LE(LargestTurn(path), 0.3f);
    EXPECT_NEAR(path.Length(), circumference, circumference * 0.01f);
    EXPECT_NE(path.LocalPoints().back(), path.LocalPoints().front());  // not repeated
    ExpectNear(path.GetPointAtTime(1.25f), path.GetPointAtTime(0.25f), 1e-4f, "past the end");
    ExpectNear(path.GetPointAtTime(-0.25f), path.GetPointAtTime(0.75f), 1e-4f, "before the start");
    ExpectNear(path.GetPointAtTime(0.25f), {0, kRadius, 0}, kRadius * 0.01f, "a quarter round");
    ExpectNear(path.GetDirectionAtTime(0.0f), {0, 1, 0}, 0.01f, "start");
    ExpectNear(path.GetDirectionAtTime(0.999f), {0, 1, 0}, 0.05f, "just before the end");
    EXPECT_NEAR(path.GetClosestTimeOnPath({kRadius + 1.0f, 0, 0}), 0.0f, 1e-4f);
    EXPECT_NEAR(path.GetClosestTimeOnPath({0, -kRadius, 0}), 0.75f, 0.01f);
}

// Paths without length: no anchors, one, or two in one place, open and closed. Every answer is
// the point itself (or the origin), the space's forward, time 0; nothing is NaN.
TEST(VertexPathTest, PathsWithoutLengthAnswerWithThePoint) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        std::vector<Vector3> anchors;
        Vector3 point;
    } cases[] = {{"no anchors", {}, {0, 0, 0}},
                 {"one point", {{1, 2, 3}}, {1, 2, 3}},
                 {"two equal points", {{1, 2, 3}, {1, 2, 3}}, {1, 2, 3}},
                 {"three equal points", {{-4, 0, 2}, {-4, 0, 2}, {-4, 0, 2}}, {-4, 0, 2}}};
    for (const auto& c : cases) {
        for (const bool closed : {false, true}) {
            const std::string what = std::string(c.name) + (closed ? ", closed" : ", open");
            const VertexPath path(BezierPath(c.anchors, closed), nullptr, 0.3f);
            EXPECT_EQ(path.Length(), 0.0f) << what;
            EXPECT_EQ(path.LocalLength(), 0.0f) << what;
            EXPECT_EQ(path.GetBounds(), Bounds(c.point, Vector3(0.0f))) << what;
            EXPECT_EQ(path.GetClosestTimeOnPath({5, 5, 5}), 0.0f) << what;
            for (const float time : {0.0f, 0.5f, 1.0f, -3.0f, nan, inf}) {
                EXPECT_EQ(path.GetPointAtTime(time), c.point) << what << " at " << time;
                EXPECT_EQ(path.GetDirectionAtTime(time), kVector3Forward) << what << " at " << time;
            }
        }
    }
}

// A jump as a section transition builds it: from where the traveller stands to the take-off,
// the take-off again, then a parabola. The repeated take-off is a corner: the way there runs
// straight, the jump leaves along the parabola; times of points along it come in order.
TEST(VertexPathTest, AJumpTurnsAtItsTakeOffAndOrdersItsPoints) {
    const Vector3 stand(-3, 0, 0), a(0, 0, 0), b(8, 0, 0);
    const Vector3 top = (a + b) * 0.5f + kVector3Up * (glm::length(b - a) * 0.5f);
    auto parabola = [&](float t) {
        const Vector3 p = a + (top - a) * t, q = top + (b - top) * t;
        return p + (q - p) * t;
    };
    std::vector<Vector3> points = {stand, parabola(0.0f)};
    for (int i = 0; i <= 16; ++i) points.push_back(parabola(static_cast<float>(i) / 16.0f));
    const VertexPath path(BezierPath(points), nullptr, 0.3f);

    const float takeOff = path.GetClosestTimeOnPath(a);
    EXPECT_NEAR(takeOff * path.Length(), 3.0f, 1e-3f);
    ExpectNear(path.GetDirectionAtTime(takeOff * 0.5f), {1, 0, 0}, 1e-4f, "walking up");
    ExpectNear(path.GetDirectionAtTime(takeOff), glm::normalize(top - a), 0.1f, "leaving");
    float previous = takeOff;
    for (const float t : {0.25f, 0.5f, 0.8f, 1.0f}) {
        const float time = path.GetClosestTimeOnPath(parabola(t));
        EXPECT_GT(time, previous) << t;
        ExpectNear(path.GetPointAtTime(time), parabola(t), 0.05f, "on the parabola");
        previous = time;
    }
    EXPECT_FLOAT_EQ(previous, 1.0f);
}

// Larger spacing leaves out vertices between anchors, never the anchors themselves.
TEST(VertexPathTest, MinimumSpacingThinsVerticesBetweenAnchors) {
    const BezierPath arc(OnCircle(3, kPi / 4.0f));
    const VertexPath dense(arc, nullptr, 0.05f);
    const VertexPath sparse(arc, nullptr, 0.05f, 3.0f);
    EXPECT_LT(sparse.PointCount(), dense.PointCount());
    const std::vector<Vector3> anchors = OnCircle(3, kPi / 4.0f);
    const auto& points = sparse.LocalPoints();
    for (const Vector3& anchor : anchors) EXPECT_NE(std::find(points.begin(), points.end(), anchor), points.end());
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (std::find(anchors.begin(), anchors.end(), points[i]) != anchors.end()) continue;
        EXPECT_GE(glm::length(points[i] - points[i - 1]), 3.0f) << i;
    }
}

using VertexPathSpaceTest = EngineTest;

// A path relative to a transform answers in the world, follows the transform when it moves
// afterwards, and falls back to its local coordinates once the transform is gone.
TEST_F(VertexPathSpaceTest, APathFollowsItsTransform) {
    GameObject& holder = GameObject::Create("track");
    Transform& space = holder.GetTransform();
    space.SetPosition({0, 0, 5});
    space.SetLocalScale(Vector3(2.0f));
    const VertexPath path(BezierPath(std::vector<Vector3>{{0, 0, 0}, {3, 0, 0}}), &space, 0.3f);
    EXPECT_EQ(path.Space(), &space);
    EXPECT_FLOAT_EQ(path.LocalLength(), 3.0f);
    EXPECT_FLOAT_EQ(path.Length(), 6.0f);
    ExpectNear(path.GetPointAtTime(0.5f), {3, 0, 5}, 1e-5f, "scaled");
    EXPECT_NEAR(path.GetClosestTimeOnPath({4.5f, 7, 5}), 0.75f, 1e-6f);
    EXPECT_EQ(path.GetBounds(), Bounds::FromMinMax({0, 0, 5}, {6, 0, 5}));

    space.SetRotation(glm::angleAxis(kPi / 2.0f, kVector3Up));  // local +x runs along world -z
    ExpectNear(path.GetPointAtTime(1.0f), {0, 0, -1}, 1e-5f, "turned");
    ExpectNear(path.GetDirectionAtTime(0.5f), {0, 0, -1}, 1e-5f, "turned");
    EXPECT_NEAR(path.GetClosestTimeOnPath({0, 0, 2}), 0.5f, 1e-6f);

    Destroy(&holder);
    Frames(1);
    EXPECT_EQ(path.Space(), nullptr);
    ExpectNear(path.GetPointAtTime(1.0f), {3, 0, 0}, 1e-6f, "without its transform");
}

}  // namespace
}  // namespace tether::test
