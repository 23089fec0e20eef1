/*
 * Checks how one end of a rope is fixed to the world, with points made from a raycast hit, a body,
 * a transform or a scene object. Where there is a rigidbody the point is dynamic and refers to the
 * body; otherwise it is static and refers to a parent transform. Either kind has to follow its
 * owner and name the rope agent found by climbing the hierarchy from the object. Two plain tests
 * without a physics fixture cover the connection settings and the blending of forces.
 */
#include "game/player/ConnectionPoint.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/math/Rotation.h"
#include "engine/physics/Physics.h"
#include "game/player/ForcesConfig.h"
#include "tests/game/player/RopeFixture.h"

namespace tether::test {
namespace {

// A provider that is not an agent itself, as a robot's bone hands out its robot's agent.
class ForwardingProvider : public Component, public IRopeAgentProvider {
    TETHER_TYPE_INLINE(ForwardingProvider, Component)

public:
    IRopeAgent* GetRopetAgent() override { return target; }
    // Borrowed, not owned. Null is a valid answer and means that the provider names no agent.
    IRopeAgent* target = nullptr;
};

using ConnectionPointTest = PhysicsTest;

// Compares each axis by itself, so a failure tells which one is off. The tolerance is absolute,
// not relative.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(ConnectionPointTest, HitOnAPlainColliderIsAStaticPointWithoutAgent) {
    GameObject& wall = Object("wall", Vector3(0.0f, 0.0f, 5.0f));
    wall.AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f), kVector3Forward, hit));

    const ConnectionPoint p = ConnectionPoint::FromHit(hit);
    EXPECT_FALSE(p.isDynamic());
    EXPECT_EQ(p.rigidbody(), nullptr);
    EXPECT_EQ(p.parent(), &wall.GetTransform());
    EXPECT_EQ(p.agent(), nullptr);
    EXPECT_FALSE(p.character());
    // The box is centred at z = 5 and its near face is half a metre closer, at 4.5. The normal
    // points back along the ray.
    ExpectNear(p.worldPoint(), Vector3(0.0f, 0.0f, 4.5f));
    ExpectNear(p.normal(), Vector3(0.0f, 0.0f, -1.0f));
}

TEST_F(ConnectionPointTest, HitOnABodyIsADynamicPointOnIt) {
    Rigidbody& box = Box("box", Vector3(0.0f, 0.0f, 5.0f));
    box.SetUseGravity(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f), kVector3Forward, hit));

    const ConnectionPoint p = ConnectionPoint::FromHit(hit);
    EXPECT_TRUE(p.isDynamic());
    EXPECT_EQ(p.rigidbody(), &box);
    // A dynamic point names its body and has no parent; the static point in the test above is the
    // reverse.
    EXPECT_EQ(p.parent(), nullptr);
    // The hit at z = 4.5 less the body's centre at z = 5 gives -0.5 in the body's own space.
    ExpectNear(p.localPoint(), Vector3(0.0f, 0.0f, -0.5f));
}

TEST_F(ConnectionPointTest, PointFollowsWhatItIsFixedTo) {
    Rigidbody& body = Box("body", Vector3(1.0f, 2.0f, 3.0f));
    body.SetUseGravity(false);
    GameObject& parent = Object("parent", Vector3(-1.0f, 0.0f, 0.0f));
    struct Case {
        const char* name;
        ConnectionPoint point;
        // The owner's transform, which the loop moves to see whether the point comes along.
        Transform* moved;
    };
    const Case cases[] = {
        {"dynamic", ConnectionPoint::Dynamic(body, Vector3(1.5f, 2.0f, 3.0f), kVector3Up), &body.GetTransform()},
        {"static", ConnectionPoint::Static(&parent.GetTransform(), Vector3(-0.5f, 0.0f, 0.0f), kVector3Up),
         &parent.GetTransform()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 before = c.point.worldPoint();
        const Quaternion turn = AngleAxis(90.0f, kVector3Up);
        // The lift and the quarter turn are applied together, so a point that tracked position
        // alone would keep its offset on x and fail. No frame runs before the next read, so the
        // point has to follow from its owner's present pose.
        c.moved->SetPositionAndRotation(c.moved->GetPosition() + Vector3(0.0f, 5.0f, 0.0f), turn);
        // Both points lie half a metre along their owner's local +x.
        ExpectNear(c.point.worldPoint(), c.moved->GetPosition() + turn * Vector3(0.5f, 0.0f, 0.0f));
        EXPECT_NE(c.point.worldPoint(), before);
    }
}

TEST_F(ConnectionPointTest, SceneObjectGivesAPointAtItsBodyOrItselfWithNormalUp) {
    GameObject& plain = Object("plain", Vector3(2.0f, 0.0f, 0.0f));
    Rigidbody& body = Box("body", Vector3(0.0f, 3.0f, 0.0f));
    body.SetUseGravity(false);

    const ConnectionPoint fixed = ConnectionPoint::FromSceneObject(plain);
    EXPECT_FALSE(fixed.isDynamic());
    EXPECT_EQ(fixed.parent(), &plain.GetTransform());
    ExpectNear(fixed.worldPoint(), Vector3(2.0f, 0.0f, 0.0f));
    // A scene object brings no hit surface to take a normal from, so the point gets the up vector.
    ExpectNear(fixed.normal(), kVector3Up);

    const ConnectionPoint moving = ConnectionPoint::FromSceneObject(body.GetGameObject());
    EXPECT_TRUE(moving.isDynamic());
    ExpectNear(moving.localPoint(), Vector3(0.0f));
    ExpectNear(moving.normal(), kVector3Up);
}

TEST_F(ConnectionPointTest, AgentAboveTheHitObjectOwnsThePoint) {
    GameObject& saw = Object("saw", Vector3(0.0f, 0.0f, 5.0f));
    auto& agent = saw.AddComponent<RecordingAgent>();
    GameObject& blade = Object("blade", Vector3(0.0f, 0.0f, 5.0f));
    blade.GetTransform().SetParent(&saw.GetTransform());
    blade.AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f), kVector3Forward, hit));

    const ConnectionPoint p = ConnectionPoint::FromHit(hit);
    EXPECT_EQ(p.agent(), &agent);
    // The agent comes from the saw, but the point stays fixed to the blade, the object that was
    // actually hit.
    EXPECT_EQ(p.parent(), &blade.GetTransform());
    EXPECT_FALSE(p.character());
}

TEST_F(ConnectionPointTest, NearestProviderNamesTheAgent) {
    GameObject& robot = Object("robot", Vector3(0.0f));
    auto& robotAgent = robot.AddComponent<RecordingAgent>();
    GameObject& arm = Object("arm", Vector3(1.0f, 0.0f, 0.0f));
    arm.GetTransform().SetParent(&robot.GetTransform());
    arm.AddComponent<ForwardingProvider>().target = &robotAgent;
    GameObject& hand = Object("hand", Vector3(2.0f, 0.0f, 0.0f));
    hand.GetTransform().SetParent(&arm.GetTransform());

    Ref<Character> character;
    // The search starts at the hand, which has no provider, and stops at the arm, whose provider
    // passes on the robot's agent. The second argument is an output and stays empty, as no
    // character is involved.
    EXPECT_EQ(ConnectionPoint::GetRopeAgent(&hand.GetTransform(), character), &robotAgent);
    EXPECT_FALSE(character);
    // The nearest provider answers, even when it names no agent.
    arm.GetComponent<ForwardingProvider>()->target = nullptr;
    // The robot above still has an agent of its own, so a search that climbed past the arm would
    // return it instead of null.
    EXPECT_EQ(ConnectionPoint::GetRopeAgent(&hand.GetTransform(), character), nullptr);
    // A null starting transform is allowed and gives no agent.
    EXPECT_EQ(ConnectionPoint::GetRopeAgent(nullptr, character), nullptr);
}

TEST_F(ConnectionPointTest, DestroyedAgentReadsAsNone) {
    GameObject& lever = Object("lever", Vector3(0.0f));
    lever.AddComponent<RecordingAgent>();
    const ConnectionPoint p = ConnectionPoint::FromSceneObject(lever);
    ASSERT_NE(p.agent(), nullptr);
    // Destroys at once, without waiting for a frame. The point is const and was made earlier, so
    // agent() has to notice the loss when it is read.
    Engine::Current().DestroyImmediate(lever);
    EXPECT_EQ(p.agent(), nullptr);
    // The point stays where it was made.
    ExpectNear(p.worldPoint(), Vector3(0.0f));
}

TEST(ConnectionConfigTest, ConstructorsSetOverrideAndDepth) {
    struct Case {
        ConnectionConfig config;
        bool show;
        float width;
        bool override;
        float depth;
    };
    // The three-argument constructor turns the override on even for a depth of 0, so zero counts
    // as a real depth. The two-argument one leaves the override off and the depth at -1.
    const Case cases[] = {
        {ConnectionConfig::Default(), true, 1.0f, false, -1.0f},
        {ConnectionConfig(false, 0.25f, 0.0f), false, 0.25f, true, 0.0f},
        {ConnectionConfig(false, 0.5f), false, 0.5f, false, -1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.config.ShowAnchorPoint, c.show);
        EXPECT_EQ(c.config.Width, c.width);
        EXPECT_EQ(c.config.OverrideConnectionDepth, c.override);
        EXPECT_EQ(c.config.ConnectionDepth, c.depth);
        EXPECT_FALSE(c.config.ForceHideAnchorPoint);
    }
}

TEST(ForcesConfigTest, LerpClampsItsFactor) {
    const ForcesConfig a{0.0f, 10.0f, 1.0f, 2.0f, 3.0f};
    const ForcesConfig b{100.0f, 20.0f, 3.0f, 2.0f, 1.0f};
    EXPECT_EQ(ForcesConfig::Lerp(a, b, -1.0f), a);
    EXPECT_EQ(ForcesConfig::Lerp(a, b, 2.0f), b);
    // Halfway, each field is the mean of its pair: (0 + 100) / 2 = 50, (10 + 20) / 2 = 15, (1 + 3)
    // / 2 = 2. Unclamped, the factor of 2 above would have given 200 for the first field.
    EXPECT_EQ(ForcesConfig::Lerp(a, b, 0.5f), (ForcesConfig{50.0f, 15.0f, 2.0f, 2.0f, 2.0f}));
}

}  // namespace
}  // namespace tether::test
