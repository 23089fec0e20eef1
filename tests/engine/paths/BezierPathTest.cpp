// Bezier paths through anchors: where the automatic controls go, and what few anchors make.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/paths/BezierPath.h"

namespace tether::test {
namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The curve passes through every anchor and leaves each interior one the way it arrived, open
// or closed; a closed path also joins its last anchor to the first smoothly.
TEST(BezierPathTest, AutomaticControlsPassSmoothlyThroughEveryAnchor) {
    const std::vector<Vector3> anchors = {{0, 0, 0}, {3, 1, 0}, {4, 4, 1}, {1, 5, 2}, {-2, 2, 0}};
    for (const bool closed : {false, true}) {
        const BezierPath path(anchors, closed);
        ASSERT_EQ(path.SegmentCount(), closed ? 5u : 4u) << closed;
        for (std::size_t s = 0; s < path.SegmentCount(); ++s) {
            const auto segment = path.Segment(s);
            EXPECT_EQ(BezierPath::Evaluate(segment, 0.0f), anchors[s]);
            EXPECT_EQ(BezierPath::Evaluate(segment, 1.0f), anchors[(s + 1) % anchors.size()]);
        }
        const std::size_t firstJoin = closed ? 0 : 1;
        for (std::size_t a = firstJoin; a < (closed ? anchors.size() : anchors.size() - 1); ++a) {
            const std::size_t in = (a + anchors.size() - 1) % anchors.size();
            const Vector3 arriving = glm::normalize(BezierPath::Derivative(path.Segment(in), 1.0f));
            const Vector3 leaving = glm::normalize(BezierPath::Derivative(path.Segment(a), 0.0f));
            EXPECT_GT(glm::dot(arriving, leaving), 0.99999f) << "anchor " << a << (closed ? " closed" : " open");
        }
    }
}

// Straight controls make the polyline of the anchors; evenly spaced collinear anchors give a
// straight line either way.
TEST(BezierPathTest, StraightControlsAndCollinearAnchorsMakeStraightLines) {
    const std::vector<Vector3> corner = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}};
    const BezierPath straight(corner, false, BezierPath::Controls::Straight);
    EXPECT_EQ(BezierPath::Evaluate(straight.Segment(0), 0.5f), Vector3(2, 0, 0));
    EXPECT_EQ(BezierPath::Evaluate(straight.Segment(1), 0.5f), Vector3(4, 1.5f, 0));

    const std::vector<Vector3> line = {{0, 0, 0}, {1, 0, 0}, {5, 0, 0}};
    const BezierPath automatic(line);
    for (const Vector3& p : automatic.Points()) EXPECT_EQ(p.y, 0.0f) << p.x;
}

// Fewer than two anchors make no segment; anchors in one place make segments of length 0
// whose controls stay on them, never NaN.
TEST(BezierPathTest, FewOrRepeatedAnchorsStayFinite) {
    EXPECT_EQ(BezierPath(std::vector<Vector3>{}).SegmentCount(), 0u);
    const BezierPath one(std::vector<Vector3>{{1, 2, 3}}, true);
    EXPECT_EQ(one.SegmentCount(), 0u);
    ASSERT_EQ(one.AnchorCount(), 1u);
    EXPECT_EQ(one.Anchor(0), Vector3(1, 2, 3));

    const std::vector<std::vector<Vector3>> cases = {
        {{2, 2, 2}, {2, 2, 2}},
        {{0, 0, 0}, {0, 0, 0}, {3, 0, 0}},
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 2, 0}},
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}},  // a hairpin: the way out folds back onto the way in
    };
    for (const auto& anchors : cases) {
        for (const bool closed : {false, true}) {
            const BezierPath path(anchors, closed);
            for (const Vector3& p : path.Points()) EXPECT_TRUE(Finite(p)) << anchors.size() << closed;
        }
    }
    const BezierPath same(std::vector<Vector3>{{2, 2, 2}, {2, 2, 2}});
    for (const Vector3& p : same.Points()) EXPECT_EQ(p, Vector3(2, 2, 2));
}

}  // namespace
}  // namespace tether::test
