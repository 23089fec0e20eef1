/*
 * Checks which contact and trigger callbacks reach the components of touching objects, and which
 * pairs of colliders are kept apart. A recorder component counts the callbacks and can destroy
 * objects from inside them, while a second component throws, so the tests can observe dispatch
 * under both disturbances. Each test builds a small scene, advances it with Steps, and then reads
 * the counters or the positions. Callbacks arrive while stepping, so a change to the scene needs
 * at least one step before its effect can be checked. The last test measures friction by position
 * alone.
 */
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Collision.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/LogCapture.h"

namespace tether {
namespace {

// Counts the contact moments its object is told about.
class ContactRecorder : public Component {
    TETHER_TYPE_INLINE(ContactRecorder, Component)

public:
    // Everything needed from the collision is read before anything is destroyed, because the
    // collider and its object may be gone afterwards. With both flags set, the other object goes
    // first and this component's own object last, so no member is touched after that.
    void OnCollisionEnter(const Collision& c) override {
        ++enters;
        if (c.GetContactCount() > 0) firstNormal = c.GetContact(0).normal;
        lastOther = &c.GetCollider();
        if (destroyOtherOnEnter) Engine::Current().DestroyImmediate(c.GetGameObject());
        if (destroySelfOnEnter) Engine::Current().DestroyImmediate(GetGameObject());
    }
    void OnCollisionStay(const Collision& c) override {
        ++stays;
        stayPoints = c.GetContactCount();
    }
    void OnCollisionExit(const Collision&) override { ++exits; }
    void OnTriggerEnter(Collider& other) override {
        ++triggerEnters;
        lastOther = &other;
    }
    void OnTriggerExit(Collider&) override { ++triggerExits; }

    int enters = 0, stays = 0, exits = 0, triggerEnters = 0, triggerExits = 0, stayPoints = 0;
    // Rewritten by each enter that has contact points, so it belongs to the latest such collision.
    // Tests that read it also expect exactly one enter.
    Vector3 firstNormal{0.0f};
    // Only compared by address in the tests. It is not cleared when the other collider is
    // destroyed, so it must not be dereferenced without knowing that the collider is still alive.
    Collider* lastOther = nullptr;
    bool destroyOtherOnEnter = false;
    bool destroySelfOnEnter = false;
};

// Throws from every physics moment.
class Thrower : public Component {
    TETHER_TYPE_INLINE(Thrower, Component)

public:
    void OnCollisionEnter(const Collision&) override { throw std::runtime_error("boom"); }
    void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
    // Throws an int, which does not derive from std::exception and so carries no message. This
    // exercises a different catch path from the runtime_error above.
    void OnJointBreak(float) override { throw 42; }
};

}  // namespace
}  // namespace tether

namespace tether::test {
namespace {

using ContactTest = PhysicsTest;

TEST_F(ContactTest, CollisionEnterStayExitWithUpwardNormal) {
    BoxCollider& floor = Floor();
    Rigidbody& ball = Ball("ball", Vector3(0.0f, 2.0f, 0.0f));
    ContactRecorder& rec = ball.GetGameObject().AddComponent<ContactRecorder>();
    // The ball drops 1.5 m before it touches, about 0.55 s or 28 steps of 0.02 s, which leaves
    // some 30 steps of resting contact for the stay count.
    Steps(60);
    EXPECT_EQ(rec.enters, 1);
    EXPECT_GT(rec.stays, 10);
    EXPECT_GT(rec.stayPoints, 0);
    EXPECT_EQ(rec.lastOther, &floor);
    EXPECT_GT(rec.firstNormal.y, 0.99f);  // from the floor toward the ball
    EXPECT_EQ(rec.exits, 0);
    // At 10 m/s upward the ball is well clear of the floor within 10 steps, so the resting contact
    // must end exactly once.
    ball.SetVelocity(Vector3(0.0f, 10.0f, 0.0f));
    Steps(10);
    EXPECT_EQ(rec.exits, 1);
}

TEST_F(ContactTest, TriggerEnterAndExitArriveOnceEach) {
    GameObject& zone = Object("zone", Vector3(0.0f, 0.0f, 0.0f));
    BoxCollider& volume = zone.AddComponent<BoxCollider>();
    volume.SetSize(Vector3(2.0f));
    volume.SetTrigger(true);
    Rigidbody& zoneBody = zone.AddComponent<Rigidbody>();
    zoneBody.SetKinematic(true);
    ContactRecorder& zoneRec = zone.AddComponent<ContactRecorder>();

    Rigidbody& ball = Ball("ball", Vector3(-4.0f, 0.0f, 0.0f), 0.25f);
    ball.SetUseGravity(false);
    ball.SetVelocity(Vector3(4.0f, 0.0f, 0.0f));
    ContactRecorder& ballRec = ball.GetGameObject().AddComponent<ContactRecorder>();
    // The zone spans x from -1 to 1 and the ball's radius is 0.25, so they overlap while its
    // centre is between -1.25 and 1.25. It starts at -4 and ends near 4, leaving room on both
    // sides for one enter and one exit.
    Steps(100);  // 8 m: in and out again

    EXPECT_EQ(zoneRec.triggerEnters, 1);
    EXPECT_EQ(zoneRec.triggerExits, 1);
    EXPECT_EQ(ballRec.triggerEnters, 1);
    EXPECT_EQ(ballRec.triggerExits, 1);
    EXPECT_EQ(zoneRec.enters + ballRec.enters, 0);  // a trigger never collides
    EXPECT_GT(ball.GetTransform().GetPosition().x, 3.0f);  // and never pushes
    EXPECT_EQ(zoneRec.lastOther, ball.GetGameObject().GetComponent<Collider>());
}

TEST_F(ContactTest, StaticTriggerDetectsAKinematicBodyMovedByCode) {
    GameObject& zone = Object("zone", Vector3(0.0f));
    BoxCollider& volume = zone.AddComponent<BoxCollider>();
    volume.SetTrigger(true);
    ContactRecorder& rec = zone.AddComponent<ContactRecorder>();
    Rigidbody& mover = Box("mover", Vector3(5.0f, 0.0f, 0.0f));
    mover.SetKinematic(true);
    // Steps with the mover outside first, so the later enter comes from the move and not from the
    // initial placement. The zone has no Rigidbody of its own; the kinematic mover supplies the
    // only body in the pair.
    Steps(2);
    mover.GetTransform().SetPosition(Vector3(0.0f));
    Steps(2);
    EXPECT_EQ(rec.triggerEnters, 1);
    mover.GetTransform().SetPosition(Vector3(5.0f, 0.0f, 0.0f));
    Steps(2);
    EXPECT_EQ(rec.triggerExits, 1);
}

TEST_F(ContactTest, IgnoredPairsPassThroughEachOther) {
    BoxCollider& floor = Floor();
    Rigidbody& ghost = Ball("ghost", Vector3(0.0f, 2.0f, 0.0f));
    Rigidbody& solid = Ball("solid", Vector3(3.0f, 2.0f, 0.0f));
    ContactRecorder& rec = ghost.GetGameObject().AddComponent<ContactRecorder>();
    Physics::IgnoreCollision(*ghost.GetGameObject().GetComponent<Collider>(), floor);
    // Asks with the arguments swapped: an ignored pair has no order. The second ball, which is not
    // excluded, proves that the floor itself still holds things up.
    EXPECT_TRUE(Physics::GetIgnoreCollision(floor, *ghost.GetGameObject().GetComponent<Collider>()));
    Steps(60);
    EXPECT_LT(ghost.GetTransform().GetPosition().y, -2.0f);      // fell through
    EXPECT_NEAR(solid.GetTransform().GetPosition().y, 0.5f, 0.05f);  // rests on the floor
    EXPECT_EQ(rec.enters, 0);
}

// Ragdolls exclude pairs of their own bones level after level: the pairs of destroyed colliders
// do not pile up, and a pair still alive outlasts every sweep.
TEST_F(ContactTest, ExcludedPairsOfDestroyedCollidersAreForgotten) {
    BoxCollider& floor = Floor();
    Collider& ghost = *Ball("ghost", Vector3(0.0f, 2.0f, 0.0f)).GetGameObject().GetComponent<Collider>();
    Physics::IgnoreCollision(ghost, floor);
    // Each round leaves behind a pair whose collider no longer exists. The ghost's pair was
    // registered before all of them, so it has to outlive every cleanup the loop triggers.
    for (int i = 0; i < 5000; ++i) {
        GameObject& bone = GameObject::Create("bone");
        Physics::IgnoreCollision(bone.AddComponent<SphereCollider>(), floor);
        engine->DestroyImmediate(bone);
    }
    // An upper bound and not an exact count, since dead pairs may linger between cleanups. Without
    // any cleanup the count would be 5001.
    EXPECT_LE(PhysicsWorld::Get()->IgnoredPairCount(), 2048u);
    EXPECT_TRUE(Physics::GetIgnoreCollision(ghost, floor));
    Steps(60);
    EXPECT_LT(ghost.GetTransform().GetPosition().y, -2.0f);  // still falls through
}

TEST_F(ContactTest, IgnoringAPairAlreadyTouchingSeparatesThem) {
    BoxCollider& floor = Floor();
    Rigidbody& ball = Ball("ball", Vector3(0.0f, 0.5f, 0.0f));
    // Lets the contact become established first. The exclusion must then drop a touching pair, not
    // merely prevent a new one from forming.
    Steps(30);
    EXPECT_NEAR(ball.GetTransform().GetPosition().y, 0.5f, 0.05f);
    Physics::IgnoreCollision(*ball.GetGameObject().GetComponent<Collider>(), floor);
    Steps(30);
    EXPECT_LT(ball.GetTransform().GetPosition().y, -0.5f);
}

TEST_F(ContactTest, LayerMatrixExcludesLayerPairs) {
    BoxCollider& floor = Floor();
    floor.GetGameObject().SetLayer(8);
    Rigidbody& ball = Ball("ball", Vector3(0.0f, 1.0f, 0.0f));
    ball.GetGameObject().SetLayer(9);
    Physics::IgnoreLayerCollision(8, 9);
    // The layer matrix is symmetric as well: set as (8, 9), read back as (9, 8).
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    Steps(40);
    EXPECT_LT(ball.GetTransform().GetPosition().y, -1.0f);
}

TEST_F(ContactTest, DestroyingFromInsideContactCallbacksIsSafe) {
    Floor();
    Rigidbody& a = Ball("a", Vector3(0.0f, 1.0f, 0.0f));
    a.GetGameObject().AddComponent<ContactRecorder>().destroySelfOnEnter = true;
    Rigidbody& b = Ball("b", Vector3(3.0f, 1.0f, 0.0f));
    b.GetGameObject().AddComponent<ContactRecorder>().destroyOtherOnEnter = true;  // destroys the floor
    // Balls a and b fall the same 0.5 m and land together, so one destroys itself and the other
    // destroys the floor around the same step. This one has 2.5 m to fall and arrives after the
    // floor is gone.
    Rigidbody& c = Ball("c", Vector3(6.0f, 3.0f, 0.0f));
    Steps(60);
    EXPECT_EQ(GameObject::Find("a"), nullptr);
    EXPECT_EQ(GameObject::Find("floor"), nullptr);
    EXPECT_LT(c.GetTransform().GetPosition().y, -3.0f);  // never came to rest on the floor
}

TEST_F(ContactTest, DisablingAColliderEndsItsContacts) {
    GameObject& zone = Object("zone", Vector3(0.0f));
    BoxCollider& volume = zone.AddComponent<BoxCollider>();
    volume.SetSize(Vector3(4.0f));
    volume.SetTrigger(true);
    ContactRecorder& rec = zone.AddComponent<ContactRecorder>();
    Rigidbody& inside = Ball("inside", Vector3(0.0f), 0.3f);
    // Without gravity the ball stays at the centre of the zone, so destroying it is the only thing
    // that can cause the exit.
    inside.SetUseGravity(false);
    Steps(2);
    ASSERT_EQ(rec.triggerEnters, 1);
    // Whoever keeps a set of what is inside (a level section) must hear it leave.
    engine->Destroy(inside.GetGameObject());
    Steps(2);
    EXPECT_EQ(rec.triggerExits, 1);
}

}  // namespace
}  // namespace tether::test

namespace tether::test {
namespace {

TEST_F(ContactTest, ChildCollidersMoveWithTheirBodyAndAreReportedAsThemselves) {
    BoxCollider& floor = Floor();
    Rigidbody& leg = Box("leg", Vector3(0.0f, 3.0f, 0.0f));
    GameObject& foot = Object("foot", Vector3(0.0f, 2.0f, 0.0f));
    foot.GetTransform().SetParent(&leg.GetTransform());
    SphereCollider& footCollider = foot.AddComponent<SphereCollider>();
    footCollider.SetRadius(0.3f);
    ContactRecorder& floorRec = floor.GetGameObject().AddComponent<ContactRecorder>();
    // The foot has no Rigidbody, so its collider belongs to the nearest one above it, the leg's.
    // This holds before any step has run.
    EXPECT_EQ(footCollider.GetAttachedRigidbody(), &leg);
    Steps(80);
    // The foot touched down first and stays the lowest point: the body rests on it.
    EXPECT_EQ(floorRec.lastOther, &footCollider);
    EXPECT_NEAR(foot.GetTransform().GetPosition().y, 0.3f, 0.6f);
    EXPECT_GT(foot.GetTransform().GetPosition().y, 0.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(foot.GetTransform().GetPosition() + Vector3(5.0f, 0.0f, 0.0f), Vector3(-1.0f, 0.0f, 0.0f), hit));
    EXPECT_EQ(hit.collider, &footCollider);
    EXPECT_EQ(hit.rigidbody, &leg);
    // The hit names the foot's collider but the transform of the body that owns it. Code that
    // wants the struck part must go through the collider.
    EXPECT_EQ(hit.transform, &leg.GetTransform());
}

TEST_F(ContactTest, ATriggerOnAMovingBodyFollowsIt) {
    GameObject& wall = Object("wall", Vector3(5.0f, 0.0f, 0.0f));
    wall.AddComponent<BoxCollider>();
    Rigidbody& probe = Ball("probe", Vector3(0.0f), 0.2f);
    probe.SetUseGravity(false);
    GameObject& sensor = Object("sensor", Vector3(0.0f));
    sensor.GetTransform().SetParent(&probe.GetTransform());
    BoxCollider& sensorBox = sensor.AddComponent<BoxCollider>();
    sensorBox.SetTrigger(true);
    ContactRecorder& rec = sensor.AddComponent<ContactRecorder>();
    probe.SetVelocity(Vector3(5.0f, 0.0f, 0.0f));
    Steps(50);
    // The sensor also overlaps the ball of its own body from the start. A count of exactly one
    // therefore shows that colliders sharing a body are not reported to each other.
    EXPECT_EQ(rec.triggerEnters, 1);  // the sensor reached the wall with its body
}

TEST_F(ContactTest, AThrowingCallbackIsLoggedByMomentTypeAndObjectAndTheOthersStillHearTheirs) {
    const LogCapture exceptions(LogLevel::Exception);
    Floor();
    Rigidbody& ball = Ball("ball", Vector3(0.0f, 0.6f, 0.0f));
    ball.GetGameObject().AddComponent<Thrower>();
    // Added after the Thrower on the same object, so its counters show whether dispatch carries on
    // past a component that threw.
    ContactRecorder& rec = ball.GetGameObject().AddComponent<ContactRecorder>();
    GameObject& zone = Object("zone", Vector3(4.0f, 0.5f, 0.0f));
    zone.AddComponent<BoxCollider>().SetTrigger(true);
    zone.AddComponent<Thrower>();
    Rigidbody& held = Box("held", Vector3(0.0f, 5.0f, 8.0f));
    held.SetUseGravity(false);
    held.GetGameObject().AddComponent<FixedJoint>().SetBreakForce(1.0f);
    held.GetGameObject().AddComponent<Thrower>();
    Steps(5);
    // 100 N against a break force of 1 N, so the joint breaks during the next steps and calls the
    // Thrower on the held box.
    held.AddForce(Vector3(100.0f, 0.0f, 0.0f));
    ball.GetTransform().SetPosition(Vector3(4.0f, 0.5f, 0.0f));  // into the zone
    Steps(5);

    EXPECT_EQ(rec.enters, 1);  // told after its neighbour threw
    EXPECT_EQ(rec.triggerEnters, 1);
    EXPECT_EQ(held.GetGameObject().GetComponent<FixedJoint>(), nullptr);  // broken and removed all the same
    const std::vector<std::string> logged = exceptions.Messages();
    const std::string type = Thrower::StaticType().Name();
    // Whole lines are compared, so the wording of the log is part of what is tested. Both sides of
    // the trigger pair throw, hence one line for the ball and one for the zone. The joint line
    // ends at "threw" because an int has no text to add.
    for (const std::string& line : {"OnCollisionEnter of " + type + " on \"ball\" threw: boom",
                                    "OnTriggerEnter of " + type + " on \"ball\" threw: boom",
                                    "OnTriggerEnter of " + type + " on \"zone\" threw: boom",
                                    "OnJointBreak of " + type + " on \"held\" threw"})
        EXPECT_NE(std::find(logged.begin(), logged.end(), line), logged.end()) << line << " in\n" << exceptions.All();
}

}  // namespace
}  // namespace tether::test

namespace tether::test {
namespace {

// Pulled off its centre, the box rocks on its contacts while the pull lasts: friction must hold
// it where it stands, not let it creep, until the pull is more than friction can take.
TEST_F(ContactTest, FrictionHoldsABodyPulledWithinItsLimitAndLetsItSlideBeyond) {
    struct Case {
        float ofLimit;  // the pull as a share of what friction can hold
        bool holds;
    };
    Floor();
    constexpr float kMass = 2.0f, kFriction = 0.6f;  // the default material on both sides
    for (const Case c : {Case{0.3f, true}, Case{0.6f, true}, Case{1.5f, false}}) {
        SCOPED_TRACE(c.ofLimit);
        Rigidbody& box = Box("box", Vector3(0.0f, 0.5f, 0.0f), kMass);
        Steps(50);
        const Vector3 start = box.GetPosition();
        // Friction can hold 0.6 * 2 * 9.81 = 11.8 N, so the three pulls are about 3.5, 7.1 and
        // 17.7 N.
        const Vector3 pull(c.ofLimit * kFriction * kMass * 9.81f, 0.0f, 0.0f);
        for (int step = 0; step < 1000; ++step) {
            // The force is applied again before every step, at a point above and beside the centre
            // so that it also twists the box. Over 1000 steps, or 20 s, even a creep of 1 mm/s
            // would reach the 0.02 m bound.
            box.AddForceAtPosition(pull, box.GetPosition() + Vector3(0.5f, 0.3f, 0.2f));
            Steps(1);
        }
        const float moved = glm::distance(start, box.GetPosition());
        if (c.holds) EXPECT_LT(moved, 0.02f);
        else EXPECT_GT(moved, 1.0f);
        // The next case starts at the same spot, so this box has to be gone before another is
        // created there.
        engine->DestroyImmediate(box.GetGameObject());
    }
}

}  // namespace
}  // namespace tether::test
