/*
 * Checks how bodies move in the simulation: gravity, forces, spin limits, frozen axes, teleports,
 * kinematic pushing, and what happens when a body runs away, leaves the range or is destroyed.
 * Each test builds a scene, sets forces or poses between calls to Steps, and reads the result from
 * the body or its transform. A force or target pose is given before the step that applies it, so
 * the order of those calls matters. Each step is 0.02 s, so 50 of them make one second.
 */
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, FallsHalfGTSquaredInOneSecond) {
    Rigidbody& body = Ball("ball", Vector3(0.0f, 100.0f, 0.0f));
    Steps(50);  // 1 s
    const float fallen = 100.0f - body.GetTransform().GetPosition().y;
    // ½·g·t² = 4.905 m. The integrator updates velocity before position, which adds one step's
    // worth (g·t·Δt/2 ≈ 0.098 m); 0.15 m (3 %) covers that and nothing more.
    EXPECT_NEAR(fallen, 4.905f, 0.15f);
    // 50 steps of 0.02 s at 9.81 m/s² add up to 9.81 m/s, whichever of velocity and position is
    // updated first.
    EXPECT_NEAR(body.GetVelocity().y, -9.81f, 0.05f);
}

TEST_F(RigidbodyTest, GravityOffAndKinematicBodiesStayPut) {
    Rigidbody& floating = Ball("floating", Vector3(0.0f, 10.0f, 0.0f));
    floating.SetUseGravity(false);
    Rigidbody& kinematic = Ball("kinematic", Vector3(5.0f, 10.0f, 0.0f));
    kinematic.SetKinematic(true);
    Steps(25);
    EXPECT_FLOAT_EQ(floating.GetTransform().GetPosition().y, 10.0f);
    EXPECT_FLOAT_EQ(kinematic.GetTransform().GetPosition().y, 10.0f);
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // after one step, for an argument of 4 on a 2 kg body
    };
    // On 2 kg, an argument of 4 gives 4 / 2 * 0.02 = 0.04 m/s as Force, 0.08 as Acceleration, 2 as
    // Impulse and 4 as VelocityChange: the first two scale with the step, and mass divides the
    // first and third.
    const Case cases[] = {
        {ForceMode::Force, 4.0f / 2.0f * kStep},
        {ForceMode::Acceleration, 4.0f * kStep},
        {ForceMode::Impulse, 4.0f / 2.0f},
        {ForceMode::VelocityChange, 4.0f},
    };
    for (const Case& c : cases) {
        // Bodies from earlier cases stay in the scene, so each mode gets its own name and a place
        // at least 10 m from the others.
        Rigidbody& body = Box("box" + std::to_string(int(c.mode)), Vector3(10.0f * float(c.mode), 0.0f, 0.0f), 2.0f);
        body.SetUseGravity(false);
        Steps(1);  // in the simulation
        body.AddForce(Vector3(4.0f, 0.0f, 0.0f), c.mode);
        Steps(1);
        EXPECT_NEAR(body.GetVelocity().x, c.expectedSpeed, 1e-4f) << "mode " << int(c.mode);
    }
}

TEST_F(RigidbodyTest, RelativeForceUsesTheBodysAxesAndTorqueTurnsIt) {
    Rigidbody& body = Box("box", Vector3(0.0f), 1.0f);
    body.SetUseGravity(false);
    body.GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), kVector3Up));  // local +z is world +x
    Steps(1);
    body.AddRelativeForce(Vector3(0.0f, 0.0f, 1.0f), ForceMode::VelocityChange);
    body.AddTorque(Vector3(0.0f, 1.0f, 0.0f), ForceMode::VelocityChange);
    Steps(1);
    EXPECT_NEAR(body.GetVelocity().x, 1.0f, 1e-4f);
    EXPECT_NEAR(body.GetVelocity().z, 0.0f, 1e-4f);
    EXPECT_NEAR(body.GetAngularVelocity().y, 1.0f, 1e-3f);
}

TEST_F(RigidbodyTest, MaxAngularVelocityClampsSpin) {
    Rigidbody& body = Box("spinner", Vector3(0.0f));
    body.SetUseGravity(false);
    body.SetMaxAngularVelocity(5.0f);
    for (int i = 0; i < 30; ++i) {
        // The torque is given again before each step, so without the limit the spin would go on
        // growing.
        body.AddTorque(Vector3(0.0f, 50.0f, 0.0f));
        Steps(1);
    }
    EXPECT_NEAR(glm::length(body.GetAngularVelocity()), 5.0f, 1e-3f);
}

TEST_F(RigidbodyTest, FrozenAxesDoNotMove) {
    Rigidbody& body = Ball("ball", Vector3(0.0f, 5.0f, 0.0f));
    body.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    // Spin is set after the freeze; the rotation must still stay at identity, which the angle of 0
    // below shows.
    body.SetAngularVelocity(Vector3(3.0f, 0.0f, 0.0f));
    Steps(20);
    EXPECT_FLOAT_EQ(body.GetTransform().GetPosition().y, 5.0f);
    EXPECT_NEAR(glm::angle(body.GetTransform().GetRotation()), 0.0f, 1e-4f);
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsTheBody) {
    Rigidbody& body = Ball("ball", Vector3(0.0f, 10.0f, 0.0f));
    Steps(5);
    body.GetTransform().SetPosition(Vector3(3.0f, 20.0f, 0.0f));
    Steps(1);
    EXPECT_NEAR(body.GetTransform().GetPosition().x, 3.0f, 1e-4f);
    // Leaves room for one step of falling: even with the speed of six steps, about 1.18 m/s, that
    // is 0.024 m.
    EXPECT_NEAR(body.GetTransform().GetPosition().y, 20.0f, 0.1f);
}

TEST_F(RigidbodyTest, KinematicMovePositionPushesADynamicBody) {
    Floor();
    GameObject& pusherObject = Object("pusher", Vector3(-2.0f, 0.5f, 0.0f));
    pusherObject.AddComponent<BoxCollider>();
    Rigidbody& pusher = pusherObject.AddComponent<Rigidbody>();
    pusher.SetKinematic(true);
    Rigidbody& crate = Box("crate", Vector3(0.0f, 0.5f, 0.0f));
    // The pusher goes 0.04 m per step, from x = -2 to 0. Its front face starts at -1.5 and meets
    // the crate's at -0.5 after 25 steps; it ends at 0.5, so a crate in contact has its centre
    // near 1.0.
    for (int i = 1; i <= 50; ++i) {
        pusher.MovePosition(Vector3(-2.0f + 0.04f * float(i), 0.5f, 0.0f));
        Steps(1);
    }
    EXPECT_NEAR(pusher.GetTransform().GetPosition().x, 0.0f, 1e-4f);
    EXPECT_GT(crate.GetTransform().GetPosition().x, 0.8f);  // pushed ahead of the pusher's face
}

TEST_F(RigidbodyTest, CentreOfMassFollowsOffsetColliders) {
    GameObject& g = Object("limb", Vector3(0.0f, 5.0f, 0.0f));
    CapsuleCollider& capsule = g.AddComponent<CapsuleCollider>();
    capsule.SetCenter(Vector3(0.0f, -0.5f, 0.0f));
    Rigidbody& body = g.AddComponent<Rigidbody>();
    Steps(1);
    // Both positions are read after the same step, so the fall cancels out and the offset of the
    // sole collider is left.
    const Vector3 com = body.GetWorldCenterOfMass() - body.GetTransform().GetPosition();
    EXPECT_NEAR(com.y, -0.5f, 1e-3f);
}

TEST_F(RigidbodyTest, ARunawayBodyIsResetAndLoggedNeverNaN) {
    const LogCapture errors(LogLevel::Error);
    Rigidbody& body = Ball("rocket", Vector3(0.0f, 1.0f, 0.0f));
    Steps(1);
    // Taken after a step, so it is a pose the simulation has produced; the body must come back
    // close to it.
    const Vector3 before = body.GetTransform().GetPosition();
    // The speed is finite, but its square, 1e60, is beyond what a float can hold.
    body.AddForce(Vector3(0.0f, 1e30f, 0.0f), ForceMode::VelocityChange);
    Steps(3);
    const Vector3 after = body.GetTransform().GetPosition();
    EXPECT_TRUE(std::isfinite(after.x) && std::isfinite(after.y) && std::isfinite(after.z));
    EXPECT_NEAR(after.y, before.y, 0.1f);
    EXPECT_TRUE(errors.Has("rocket")) << errors.All();

    // A non-finite pose written by code is not passed on either.
    body.GetTransform().SetPosition(Vector3(std::nanf(""), 0.0f, 0.0f));
    Steps(1);
    EXPECT_TRUE(errors.Has("non-finite pose")) << errors.All();
}

TEST_F(RigidbodyTest, ABodyThatLeavesTheRangeIsLoggedOnceAndRestsUntilCodeMovesIt) {
    const LogCapture errors(LogLevel::Error);
    Rigidbody& body = Ball("faller", Vector3(0.0f, -999'998.0f, 0.0f));  // falls past 1e6 m in 0.7 s
    // 4 s of free fall would carry it about 78 m down; the bound below shows that it stopped
    // within 1 m of passing -1,000,000.
    Steps(200);
    EXPECT_EQ(errors.Count("'faller' left the simulation's range"), 1) << errors.All();
    const Vector3 rest = body.GetTransform().GetPosition();
    EXPECT_GT(rest.y, -1'000'001.0f);
    EXPECT_TRUE(body.IsSleeping());

    // Pushing it does not bring it back; nor does it log again.
    body.SetVelocity(Vector3(0.0f, -100.0f, 0.0f));
    body.AddForce(Vector3(0.0f, -100.0f, 0.0f), ForceMode::VelocityChange);
    Steps(50);
    EXPECT_EQ(body.GetTransform().GetPosition(), rest);
    EXPECT_EQ(errors.Count("faller"), 1);

    // Moving it does: it falls again from where it was put.
    body.GetTransform().SetPosition(Vector3(0.0f, 5.0f, 0.0f));
    // 0.2 s of falling is about 0.2 m, which puts it near 4.8.
    Steps(10);
    EXPECT_LT(body.GetTransform().GetPosition().y, 4.9f);
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_EQ(errors.Count("faller"), 1);

    // So does making it kinematic: code moves it from then on.
    Rigidbody& carried = Ball("carried", Vector3(3.0f, -999'998.0f, 0.0f));
    Steps(200);
    ASSERT_EQ(errors.Count("carried"), 1);
    carried.SetKinematic(true);
    Steps(1);
    carried.MovePosition(Vector3(3.0f, 2.0f, 0.0f));
    Steps(2);
    EXPECT_EQ(carried.GetTransform().GetPosition(), Vector3(3.0f, 2.0f, 0.0f));
}

TEST_F(RigidbodyTest, DestroyingABodyMidFrameIsSafe) {
    Floor();
    Rigidbody& a = Box("a", Vector3(0.0f, 0.5f, 0.0f));
    Box("b", Vector3(0.0f, 1.5f, 0.0f));
    Steps(5);
    // The reference a must not be used after this. b stood on that box with its centre at 1.5 and
    // now has 1 m to fall.
    engine->DestroyImmediate(a.GetGameObject());
    Steps(5);
    GameObject* b = GameObject::Find("b");
    ASSERT_NE(b, nullptr);
    EXPECT_LT(b->GetTransform().GetPosition().y, 1.5f);  // fell into the gap
}

}  // namespace
}  // namespace tether::test

namespace tether::test {
namespace {

TEST_F(RigidbodyTest, DeactivatingAndDestroyingInEitherComponentOrderIsSafe) {
    Floor();
    // Collider before body on one object, body before collider on the other, plus a child collider.
    GameObject& a = Object("a", Vector3(0.0f, 1.0f, 0.0f));
    a.AddComponent<BoxCollider>();
    a.AddComponent<Rigidbody>();
    Object("a_child", Vector3(0.0f, 2.0f, 0.0f)).GetTransform().SetParent(&a.GetTransform());
    // Added after the parenting, so this collider joins an object whose parent already has a body.
    a.GetTransform().GetChild(0)->GetGameObject().AddComponent<SphereCollider>();
    GameObject& b = Object("b", Vector3(3.0f, 1.0f, 0.0f));
    b.AddComponent<Rigidbody>();
    b.AddComponent<BoxCollider>();
    Steps(5);
    a.SetActive(false);
    b.SetActive(false);
    Steps(2);
    a.SetActive(true);
    b.SetActive(true);
    Steps(30);
    EXPECT_NEAR(b.GetTransform().GetPosition().y, 0.5f, 0.05f);  // back in the simulation, resting
    // Destroying the body alone leaves its colliders as static ones.
    engine->DestroyImmediate(*b.GetComponent<Rigidbody>());
    Rigidbody& dropped = Ball("dropped", Vector3(3.0f, 3.0f, 0.0f), 0.25f);
    Steps(60);
    // b's top is at 1.0 and the ball's radius is 0.25, hence 1.25 at rest; without the collider
    // the ball would end on the floor at 0.25.
    EXPECT_NEAR(dropped.GetTransform().GetPosition().y, 1.25f, 0.05f);  // on top of b's box
    engine->DestroyImmediate(a);
    engine->Destroy(b);
    Steps(3);
}

}  // namespace
}  // namespace tether::test
