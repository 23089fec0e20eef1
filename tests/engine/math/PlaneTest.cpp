/*
 * Checks rays and planes against values worked out by hand on simple, mostly axis-aligned cases.
 * Signed distances are positive on the side the normal points to, and the side tests follow that
 * sign. Planes are built from a normal and a point, from three points, or from an equation, and
 * the raycast table then puts both types together. Input with no direction or no plane in it must
 * give zero vectors.
 */
#include <gtest/gtest.h>

#include "engine/math/Plane.h"
#include "engine/math/Ray.h"

namespace tether::test {
namespace {

TEST(RayTest, DirectionIsNormalisedAndPointsLieAlongIt) {
    const Ray ray(Vector3(1, 2, 3), Vector3(0, 0, 10));
    EXPECT_EQ(ray.Direction(), Vector3(0, 0, 1));
    EXPECT_EQ(ray.GetPoint(2.5f), Vector3(1, 2, 5.5f));
    EXPECT_EQ(ray.GetPoint(-1.0f), Vector3(1, 2, 2));

    // A zero vector cannot be normalised, so the direction stays zero and the point at any
    // distance is the origin itself.
    Ray degenerate(Vector3(1, 1, 1), Vector3(0, 0, 0));
    EXPECT_EQ(degenerate.Direction(), Vector3(0, 0, 0));
    EXPECT_EQ(degenerate.GetPoint(5.0f), Vector3(1, 1, 1));
}

TEST(PlaneTest, SignedDistanceSideAndClosestPoint) {
    // The wall x = 2, facing -X.
    const Plane wall(Vector3(-3, 0, 0), Vector3(2, 7, -1));
    EXPECT_EQ(wall.Normal(), Vector3(-1, 0, 0));
    // This is d in dot(normal, p) + d = 0: the wall passes through x = 2 and -1 * 2 + 2 = 0. For x
    // = 5 below, -5 + 2 gives -3.
    EXPECT_FLOAT_EQ(wall.Distance(), 2.0f);
    EXPECT_FLOAT_EQ(wall.GetDistanceToPoint(Vector3(0, 0, 0)), 2.0f);
    EXPECT_FLOAT_EQ(wall.GetDistanceToPoint(Vector3(5, 1, 1)), -3.0f);
    EXPECT_TRUE(wall.GetSide(Vector3(0, 0, 0)));
    EXPECT_FALSE(wall.GetSide(Vector3(5, 0, 0)));
    EXPECT_FALSE(wall.GetSide(Vector3(2, 3, 4)));  // on the plane counts as behind
    EXPECT_TRUE(wall.SameSide(Vector3(0, 0, 0), Vector3(1, 9, 9)));
    EXPECT_FALSE(wall.SameSide(Vector3(0, 0, 0), Vector3(3, 0, 0)));
    EXPECT_EQ(wall.ClosestPointOnPlane(Vector3(-4, 5, 6)), Vector3(2, 5, 6));
    EXPECT_EQ(wall.ClosestPointOnPlane(Vector3(9, 5, 6)), Vector3(2, 5, 6));

    const Plane flipped = wall.Flipped();
    EXPECT_FLOAT_EQ(flipped.GetDistanceToPoint(Vector3(0, 0, 0)), -2.0f);
    EXPECT_FLOAT_EQ(wall.Translated(Vector3(1, 0, 0)).GetDistanceToPoint(Vector3(3, 0, 0)), 0.0f);
}

TEST(PlaneTest, ConstructionFromThreePointsAndFromAnEquation) {
    // The normal is (b - a) x (c - a): here +Z x +X, up.
    const Plane ground(Vector3(0, 1, 0), Vector3(0, 1, 1), Vector3(1, 1, 0));
    EXPECT_EQ(ground.Normal(), Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(ground.GetDistanceToPoint(Vector3(4, 3, 4)), 2.0f);

    // 2y + 4 = 0 is the plane y = -2, whatever the normal's length.
    const Plane scaled(Vector3(0, 2, 0), 4.0f);
    // The constant is divided by the normal's length too: y + 2 = 0. Were it left at 4, the point
    // below would read 2.
    EXPECT_EQ(scaled.Normal(), Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(scaled.GetDistanceToPoint(Vector3(0, -2, 0)), 0.0f);

    const Plane collinear(Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(2, 2, 2));
    EXPECT_EQ(collinear.Normal(), Vector3(0, 0, 0));  // no plane, but no NaN either
}

TEST(PlaneTest, RaycastReportsDistanceInFrontBehindAndParallel) {
    const Plane ground(Vector3(0, 1, 0), Vector3(0, 0, 0));
    struct Case {
        Vector3 origin, direction;
        bool hit;
        float enter;
    };
    const Case cases[] = {
        {{0, 5, 0}, {0, -1, 0}, true, 5.0f},
        {{0, 3, 0}, {0, -3, 4}, true, 5.0f},   // 3-4-5 slant
        {{0, -2, 0}, {0, 1, 0}, true, 2.0f},   // from below
        {{0, 5, 0}, {0, 1, 0}, false, -5.0f},  // plane behind
        {{0, 5, 0}, {1, 0, 0}, false, 0.0f},   // parallel
        {{0, 0, 0}, {0, -1, 0}, false, 0.0f},  // starting on the plane is no hit in front
    };
    for (const Case& c : cases) {
        // No case expects 99, so a miss that left enter unwritten would fail the check below.
        float enter = 99.0f;
        // Ray normalises the direction, so enter is a true distance: (0, -3, 4) becomes (0, -0.6,
        // 0.8), and 3 / 0.6 = 5.
        EXPECT_EQ(ground.Raycast(Ray(c.origin, c.direction), enter), c.hit);
        EXPECT_NEAR(enter, c.enter, 1e-5f);
    }
}

}  // namespace
}  // namespace tether::test
