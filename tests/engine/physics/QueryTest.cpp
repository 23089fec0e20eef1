/*
 * Checks what the physics queries report: rays, sphere casts and overlaps against small scenes,
 * and the world bounds of a box. Each test places objects through the fixture's helpers, asks its
 * question and compares the answer with distances that follow from the shapes' positions. Apart
 * from the test that moves a box, no step runs before a query, so colliders must be visible to
 * queries as soon as they are added.
 */
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace tether::test {
namespace {

using QueryTest = PhysicsTest;

TEST_F(QueryTest, RaycastReportsPointNormalDistanceAndOwners) {
    Floor();
    Rigidbody& ball = Ball("ball", Vector3(0.0f, 3.0f, 0.0f), 0.5f);
    ball.SetKinematic(true);
    RaycastHit hit;
    // The direction has length 2, yet the distance is in metres: the ball's top is at 3 + 0.5 =
    // 3.5, and 10 - 3.5 = 6.5. Left unnormalised, the ray parameter would be 3.25.
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f, 10.0f, 0.0f), Vector3(0.0f, -2.0f, 0.0f), hit));
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    EXPECT_EQ(hit.collider, ball.GetGameObject().GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, &ball);
    EXPECT_EQ(hit.transform, &ball.GetTransform());

    // The static floor: no body, its own transform.
    ASSERT_TRUE(Physics::Raycast(Vector3(5.0f, 10.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_EQ(hit.transform, &GameObject::Find("floor")->GetTransform());

    EXPECT_FALSE(Physics::Raycast(Vector3(0.0f, 10.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), 5.0f));  // too short
    EXPECT_FALSE(Physics::Raycast(Vector3(0.0f, 10.0f, 0.0f), Vector3(0.0f), hit));                 // no direction
}

TEST_F(QueryTest, SphereCastRespectsLayerMaskAndSkipsTriggers) {
    // Along +x: a trigger at 2, a layer-5 box at 4, a layer-0 box at 6.
    GameObject& trigger = Object("trigger", Vector3(2.0f, 0.0f, 0.0f));
    trigger.AddComponent<BoxCollider>().SetTrigger(true);
    GameObject& masked = Object("masked", Vector3(4.0f, 0.0f, 0.0f));
    masked.AddComponent<BoxCollider>();
    masked.SetLayer(5);
    GameObject& target = Object("target", Vector3(6.0f, 0.0f, 0.0f));
    BoxCollider& targetBox = target.AddComponent<BoxCollider>();

    struct Case {
        std::uint32_t mask;
        QueryTriggerInteraction triggers;
        const char* expected;
    };
    // Layer n is bit n of the mask, so ~(1u << 5) passes through the layer-5 box and reaches the
    // one at 6. The trigger stands nearest and wins once Collide is asked for.
    const Case cases[] = {
        {Physics::kAllLayers, QueryTriggerInteraction::Ignore, "masked"},
        {~(1u << 5), QueryTriggerInteraction::Ignore, "target"},
        {Physics::kAllLayers, QueryTriggerInteraction::Collide, "trigger"},
        {1u << 5, QueryTriggerInteraction::Ignore, "masked"},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::SphereCast(Vector3(-2.0f, 0.0f, 0.0f), 0.1f, Vector3(1.0f, 0.0f, 0.0f), hit, 20.0f, c.mask,
                                        c.triggers))
            << c.expected;
        EXPECT_EQ(hit.collider->GetGameObject().GetName(), c.expected);
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    }
    RaycastHit hit;
    EXPECT_FALSE(Physics::SphereCast(Vector3(-2.0f, 0.0f, 0.0f), 0.1f, Vector3(1.0f, 0.0f, 0.0f), hit, 20.0f, 1u << 7,
                                     QueryTriggerInteraction::Ignore));
    // The sphere's surface touches first: its centre stops a radius short of the face.
    ASSERT_TRUE(Physics::SphereCast(Vector3(-2.0f, 0.0f, 0.0f), 0.1f, Vector3(1.0f, 0.0f, 0.0f), hit, 20.0f, 1u << 0,
                                    QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, &targetBox);
    // The near face is at 6 - 0.5 = 5.5, which is 7.5 from the start at -2; less the radius, the
    // centre travels 7.4.
    EXPECT_NEAR(hit.distance, 7.5f - 0.1f, 0.02f);
}

TEST_F(QueryTest, RaycastAllAndOverlapSphereFindEveryCollider) {
    for (int i = 0; i < 3; ++i) Object("box", Vector3(2.0f * float(i + 1), 0.0f, 0.0f)).AddComponent<BoxCollider>();
    std::vector<RaycastHit> hits;
    EXPECT_EQ(Physics::RaycastAll(Vector3(0.0f), Vector3(1.0f, 0.0f, 0.0f), hits, 100.0f), 3);
    ASSERT_EQ(hits.size(), 3u);
    // Hits come sorted by distance: the near faces are at 1.5, 3.5 and 5.5.
    EXPECT_LT(hits[0].distance, hits[1].distance);
    EXPECT_LT(hits[1].distance, hits[2].distance);
    std::vector<Collider*> found;
    // The sphere covers x from 1.8 to 4.2, which reaches the first two boxes but not the third,
    // which begins at 5.5.
    EXPECT_EQ(Physics::OverlapSphere(Vector3(3.0f, 0.0f, 0.0f), 1.2f, found), 2);
}

TEST_F(QueryTest, QueriesSeeTransformsMovedByCodeAtOnce) {
    GameObject& box = Object("box", Vector3(0.0f));
    box.AddComponent<BoxCollider>();
    Steps(1);
    // No step follows the move, so the ray finds the box at x = 10 only if the query picks up
    // changed transforms itself.
    box.GetTransform().SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(10.0f, 5.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
}

}  // namespace
}  // namespace tether::test

namespace tether::test {
namespace {

TEST_F(QueryTest, ColliderBoundsAreTheWorldBoxOfTheShape) {
    GameObject& g = Object("box", Vector3(1.0f, 2.0f, 3.0f));
    g.GetTransform().SetLocalScale(Vector3(2.0f, 1.0f, 1.0f));
    BoxCollider& box = g.AddComponent<BoxCollider>();
    box.SetCenter(Vector3(0.5f, 0.0f, 0.0f));
    // Along x the centre is 1 + 0.5 * 2 = 2 and the size 1 * 2 = 2; y and z have scale 1.
    const Bounds b = box.GetBounds();
    EXPECT_NEAR(b.Center().x, 2.0f, 1e-4f);  // the centre is scaled with the object
    EXPECT_NEAR(b.Size().x, 2.0f, 1e-4f);
    EXPECT_NEAR(b.Size().y, 1.0f, 1e-4f);
    EXPECT_NEAR(b.Center().z, 3.0f, 1e-4f);
}

}  // namespace
}  // namespace tether::test
