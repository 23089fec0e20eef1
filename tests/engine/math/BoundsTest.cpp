#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/Bounds.h"

namespace tether::test {
namespace {

TEST(BoundsTest, EncapsulateGrowsFromAStartingPoint) {
    // The bounds of a set: start as a point at the first element, grow to enclose the rest.
    Bounds b(Vector3(1, 1, 1), Vector3(0, 0, 0));
    b.Encapsulate(Vector3(3, -1, 1));
    b.Encapsulate(Bounds(Vector3(0, 0, 5), Vector3(2, 2, 2)));
    EXPECT_EQ(b.Min(), Vector3(-1, -1, 1));
    EXPECT_EQ(b.Max(), Vector3(3, 1, 6));
    EXPECT_EQ(b.Center(), Vector3(1, 0, 3.5f));
    EXPECT_EQ(b.Size(), Vector3(4, 2, 5));
    EXPECT_EQ(b.Extents(), Vector3(2, 1, 2.5f));

    // Growing by something already inside changes nothing.
    const Bounds before = b;
    b.Encapsulate(Vector3(0, 0, 2));
    EXPECT_EQ(b, before);

    EXPECT_EQ(Bounds::FromMinMax(Vector3(-1, 0, 2), Vector3(1, 4, 2)), Bounds(Vector3(0, 2, 2), Vector3(2, 4, 0)));
}

TEST(BoundsTest, ExpandGrowsTheSize) {
    Bounds b(Vector3(0, 0, 0), Vector3(2, 2, 2));
    b.Expand(1.0f);
    EXPECT_EQ(b.Size(), Vector3(3, 3, 3));
    b.Expand(Vector3(1, 0, -1));
    EXPECT_EQ(b.Size(), Vector3(4, 3, 2));
    EXPECT_EQ(b.Center(), Vector3(0, 0, 0));
}

TEST(BoundsTest, ContainsIntersectsAndClosestPointCountTheFaces) {
    const Bounds b(Vector3(0, 0, 0), Vector3(2, 4, 6));  // [-1,1] x [-2,2] x [-3,3]
    EXPECT_TRUE(b.Contains(Vector3(0, 0, 0)));
    EXPECT_TRUE(b.Contains(Vector3(1, 2, 3)));  // a corner
    EXPECT_FALSE(b.Contains(Vector3(1.01f, 0, 0)));
    EXPECT_FALSE(b.Contains(Vector3(0, 0, -3.5f)));

    EXPECT_TRUE(b.Intersects(Bounds(Vector3(2, 0, 0), Vector3(2, 2, 2))));  // touching faces
    EXPECT_TRUE(b.Intersects(Bounds(Vector3(0, 0, 0), Vector3(0.5f, 0.5f, 0.5f))));  // inside
    EXPECT_FALSE(b.Intersects(Bounds(Vector3(2.1f, 0, 0), Vector3(2, 2, 2))));
    EXPECT_FALSE(b.Intersects(Bounds(Vector3(0, 0, 10), Vector3(2, 2, 2))));  // apart on one axis only

    EXPECT_EQ(b.ClosestPoint(Vector3(0.5f, 1, -1)), Vector3(0.5f, 1, -1));
    EXPECT_EQ(b.ClosestPoint(Vector3(5, 1, -9)), Vector3(1, 1, -3));
    EXPECT_FLOAT_EQ(b.SqrDistance(Vector3(4, 6, 0)), 9.0f + 16.0f);
    EXPECT_FLOAT_EQ(b.SqrDistance(Vector3(0, 1, 0)), 0.0f);
}

TEST(BoundsTest, IntersectRayReportsTheEntryDistance) {
    const Bounds b(Vector3(0, 0, 10), Vector3(2, 2, 2));  // z in [9, 11]
    struct Case {
        Vector3 origin, direction;
        bool hit;
        float distance;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, true, 9.0f},      // straight in
        {{0, 0, 10}, {1, 0, 0}, true, 0.0f},     // from inside
        {{0, 0, 0}, {0, 0, -1}, false, 0.0f},    // box behind
        {{0, 5, 0}, {0, 0, 1}, false, 0.0f},     // parallel to a slab, outside it
        {{0, 1, 0}, {0, 0, 1}, true, 9.0f},      // grazing the top face
        {{-5, 0, 4}, {1, 0, 1}, true, 7.0710678f},  // diagonal, in through the z = 9 face
    };
    for (const Case& c : cases) {
        float distance = -1.0f;
        EXPECT_EQ(b.IntersectRay(Ray(c.origin, c.direction), &distance), c.hit);
        if (c.hit) {
            EXPECT_NEAR(distance, c.distance, 1e-4f);
        }
    }
}

TEST(BoundsTest, TransformedEnclosesTheMovedCorners) {
    const Bounds local(Vector3(1, 0, 0), Vector3(2, 4, 6));
    // Turn 90 degrees about Y (x -> -z, z -> x), scale by 2, move up by 10.
    Matrix4x4 m(1.0f);
    m = glm::translate(m, Vector3(0, 10, 0));
    m = glm::rotate(m, glm::radians(90.0f), Vector3(0, 1, 0));
    m = glm::scale(m, Vector3(2.0f));
    const Bounds world = local.Transformed(m);
    EXPECT_NEAR(glm::distance(world.Center(), Vector3(0, 10, -2)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(world.Size(), Vector3(12, 8, 4)), 0.0f, 1e-5f);

    // At 45 degrees the box must still hold every corner.
    const Matrix4x4 turned = glm::rotate(Matrix4x4(1.0f), glm::radians(45.0f), Vector3(0, 0, 1));
    const Bounds around = local.Transformed(turned);
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
        const Vector3 p = Vector3(turned * Vector4(local.Center() + sign * local.Extents(), 1.0f));
        Bounds grown = around;
        grown.Expand(1e-4f);
        EXPECT_TRUE(grown.Contains(p)) << corner;
    }
    EXPECT_NEAR(around.Size().x, (2.0f + 4.0f) * std::sqrt(0.5f), 1e-5f);
}

}  // namespace
}  // namespace tether::test
