#include <vector>

#include "engine/core/Engine.h"

#include "engine/math/Rotation.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/SpringJoint.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace tether {
namespace {

// Records the joint breaks its object is told about.
class BreakListener : public Component {
    TETHER_TYPE_INLINE(BreakListener, Component)

public:
    void OnJointBreak(float force) override {
        forces.push_back(force);
        if (destroyObject) Engine::Current().DestroyImmediate(GetGameObject());
    }
    std::vector<float> forces;
    bool destroyObject = false;
};

}  // namespace
}  // namespace tether

namespace tether::test {
namespace {

using JointTest = PhysicsTest;

float AngleBetween(const Quaternion& a, const Quaternion& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

TEST_F(JointTest, SpringPullsBodiesIntoItsDistanceRange) {
    struct Case {
        float start, min, max;
    };
    const Case cases[] = {{4.0f, 0.0f, 1.0f}, {0.5f, 2.0f, 3.0f}};
    int n = 0;
    for (const Case& c : cases) {
        const float z = 10.0f * float(n++);
        Rigidbody& a = Ball("a", Vector3(0.0f, 0.0f, z), 0.2f);
        Rigidbody& b = Ball("b", Vector3(c.start, 0.0f, z), 0.2f);
        for (Rigidbody* r : {&a, &b}) {
            r->SetUseGravity(false);
            r->SetDrag(2.0f);
        }
        SpringJoint& spring = b.GetGameObject().AddComponent<SpringJoint>();
        spring.SetConnectedBody(&a);
        spring.SetAutoConfigureConnectedAnchor(false);
        spring.SetSpring(50.0f);
        spring.SetDamper(5.0f);
        spring.SetMinDistance(c.min);
        spring.SetMaxDistance(c.max);
        Steps(10);
        const float early = glm::distance(a.GetTransform().GetPosition(), b.GetTransform().GetPosition());
        // It moves toward the range right away...
        if (c.start > c.max) EXPECT_LT(early, c.start);
        else EXPECT_GT(early, c.start);
        Steps(240);
        // ...and rests inside it (with the spring's tolerance).
        const float d = glm::distance(a.GetTransform().GetPosition(), b.GetTransform().GetPosition());
        EXPECT_GE(d, c.min - 0.05f) << "start " << c.start;
        EXPECT_LE(d, c.max + 0.05f) << "start " << c.start;
    }
}

TEST_F(JointTest, ZeroLengthSpringChainHoldsTogetherUnderLoad) {
    // A rope-like chain: stiff zero-length springs between light segments, a heavy end.
    Rigidbody* previous = nullptr;
    Rigidbody* last = nullptr;
    GameObject& top = Object("top", Vector3(0.0f, 20.0f, 0.0f));
    Rigidbody& anchor = top.AddComponent<Rigidbody>();
    anchor.SetKinematic(true);
    previous = &anchor;
    for (int i = 1; i <= 10; ++i) {
        Rigidbody& seg = Ball("segment", Vector3(0.0f, 20.0f - float(i), 0.0f), 0.2f);
        seg.SetMass(i == 10 ? 20.0f : 1.0f);
        SpringJoint& joint = seg.GetGameObject().AddComponent<SpringJoint>();
        joint.SetConnectedBody(previous);
        joint.SetSpring(2000.0f);
        joint.SetDamper(50.0f);
        previous = last = &seg;
    }
    Steps(150);
    const Vector3 end = last->GetTransform().GetPosition();
    EXPECT_TRUE(std::isfinite(end.y));
    EXPECT_NEAR(end.y, 10.0f, 1.5f);  // stretched a little by the weight, never torn apart
}

TEST_F(JointTest, SlerpDriveTurnsTheBodyToItsTarget) {
    struct Case {
        Vector3 axis, secondary;
        Vector3 startEuler, desiredEuler;  // degrees, relative to the world
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 90, 0}},
        {{0, 0, 1}, {0, 1, 0}, {0, 30, 0}, {40, -20, 10}},
    };
    int n = 0;
    for (const Case& c : cases) {
        Rigidbody& body = Box("driven", Vector3(5.0f * float(n++), 0.0f, 0.0f));
        body.SetUseGravity(false);
        const Quaternion start = EulerDegrees(c.startEuler);
        const Quaternion desired = EulerDegrees(c.desiredEuler);
        body.GetTransform().SetRotation(start);
        ConfigurableJoint& joint = body.GetGameObject().AddComponent<ConfigurableJoint>();
        joint.SetAxis(c.axis);
        joint.SetSecondaryAxis(c.secondary);
        joint.SetXMotion(ConfigurableJointMotion::Locked);
        joint.SetYMotion(ConfigurableJointMotion::Locked);
        joint.SetZMotion(ConfigurableJointMotion::Locked);
        joint.SetRotationDriveMode(RotationDriveMode::Slerp);
        joint.SetSlerpDrive(JointDrive{400.0f, 40.0f, std::numeric_limits<float>::max()});
        // The drive target that makes the body reach `desired` from `start` (local space, no
        // parent): J⁻¹ · (desired⁻¹ · start) · J with J the joint frame.
        const Vector3 x = glm::normalize(c.axis);
        const Vector3 z = glm::normalize(glm::cross(x, c.secondary));
        const Quaternion j = glm::quat_cast(glm::mat3(x, glm::cross(z, x), z));
        joint.SetTargetRotation(glm::inverse(j) * (glm::inverse(desired) * start) * j);
        Steps(150);
        EXPECT_LT(AngleBetween(body.GetTransform().GetRotation(), desired), 1.0f) << "case " << n;
        EXPECT_LT(glm::length(body.GetTransform().GetPosition() - Vector3(5.0f * float(n - 1), 0.0f, 0.0f)), 0.01f);
    }
}

TEST_F(JointTest, LockedAngularMotionHoldsAgainstTorque) {
    Rigidbody& body = Box("held", Vector3(0.0f));
    body.SetUseGravity(false);
    ConfigurableJoint& joint = body.GetGameObject().AddComponent<ConfigurableJoint>();
    joint.SetAngularXMotion(ConfigurableJointMotion::Locked);
    joint.SetAngularYMotion(ConfigurableJointMotion::Limited);
    joint.SetAngularYLimit(SoftJointLimit{20.0f});
    joint.SetAngularZMotion(ConfigurableJointMotion::Locked);
    for (int i = 0; i < 50; ++i) {
        body.AddTorque(Vector3(0.0f, 5.0f, 0.0f));
        Steps(1);
    }
    // Turned about Y up to its 20° limit, not beyond.
    EXPECT_NEAR(AngleBetween(body.GetTransform().GetRotation(), kQuaternionIdentity), 20.0f, 2.0f);
}

// A limited axis holds at its limit however it gets there: turning slowly from far inside
// (the joint leaves the limit out of the solver until it comes near) or fast.
TEST_F(JointTest, LimitedAngularAxesStopAtTheirLimitsSlowOrFast) {
    struct Case {
        Vector3 spin;  // rad/s, world = joint frame at the start
        float limit;   // degrees the spin turns toward
    };
    const Case cases[] = {
        {{1.0f, 0.0f, 0.0f}, 40.0f},  {{25.0f, 0.0f, 0.0f}, 40.0f},  // X up to its high limit
        {{-1.0f, 0.0f, 0.0f}, 10.0f}, {{-5.0f, 0.0f, 0.0f}, 10.0f},  // X down to its low one
        {{0.0f, 1.0f, 0.0f}, 20.0f},  {{0.0f, 0.0f, -25.0f}, 30.0f}, // Y and Z within ± their limit
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        Rigidbody& body = Box("limited", Vector3(3.0f * float(n++), 0.0f, 0.0f));
        body.SetUseGravity(false);
        body.SetMaxAngularVelocity(50.0f);
        ConfigurableJoint& joint = body.GetGameObject().AddComponent<ConfigurableJoint>();
        joint.SetXMotion(ConfigurableJointMotion::Locked);
        joint.SetYMotion(ConfigurableJointMotion::Locked);
        joint.SetZMotion(ConfigurableJointMotion::Locked);
        joint.SetAngularXMotion(ConfigurableJointMotion::Limited);
        joint.SetAngularYMotion(ConfigurableJointMotion::Limited);
        joint.SetAngularZMotion(ConfigurableJointMotion::Limited);
        joint.SetLowAngularXLimit(SoftJointLimit{-10.0f});
        joint.SetHighAngularXLimit(SoftJointLimit{40.0f});
        joint.SetAngularYLimit(SoftJointLimit{20.0f});
        joint.SetAngularZLimit(SoftJointLimit{30.0f});
        Steps(1);
        body.SetAngularVelocity(c.spin);
        float widest = 0.0f;
        for (int i = 0; i < 100; ++i) {
            Steps(1);
            widest = std::max(widest, AngleBetween(body.GetTransform().GetRotation(), kQuaternionIdentity));
        }
        EXPECT_NEAR(widest, c.limit, 2.0f);
        EXPECT_NEAR(AngleBetween(body.GetTransform().GetRotation(), kQuaternionIdentity), c.limit, 2.0f);
    }
}

TEST_F(JointTest, BreaksAboveItsBreakForceOnlyAndReportsOnce) {
    struct Case {
        float pull;
        bool breaks;
    };
    const Case cases[] = {{90.0f, false}, {110.0f, true}};
    int n = 0;
    for (const Case& c : cases) {
        Rigidbody& body = Box("held", Vector3(0.0f, 0.0f, 5.0f * float(n++)));
        body.SetUseGravity(false);
        FixedJoint& joint = body.GetGameObject().AddComponent<FixedJoint>();
        joint.SetBreakForce(100.0f);
        BreakListener& listener = body.GetGameObject().AddComponent<BreakListener>();
        for (int i = 0; i < 20; ++i) {
            body.AddForce(Vector3(c.pull, 0.0f, 0.0f));
            Steps(1);
        }
        if (c.breaks) {
            ASSERT_EQ(listener.forces.size(), 1u);
            EXPECT_NEAR(listener.forces[0], c.pull, c.pull * 0.05f);
            EXPECT_EQ(body.GetGameObject().GetComponent<FixedJoint>(), nullptr);  // removed
            EXPECT_GT(body.GetTransform().GetPosition().x, 0.5f);                // and free
        } else {
            EXPECT_TRUE(listener.forces.empty());
            EXPECT_NE(body.GetGameObject().GetComponent<FixedJoint>(), nullptr);
            EXPECT_NEAR(joint.GetCurrentForce().x, -c.pull, c.pull * 0.05f);  // holding against the pull
            EXPECT_NEAR(body.GetTransform().GetPosition().x, 0.0f, 0.01f);
        }
    }
}

TEST_F(JointTest, BreakTorqueLimitsTwisting) {
    Rigidbody& body = Box("twisted", Vector3(0.0f));
    body.SetUseGravity(false);
    FixedJoint& joint = body.GetGameObject().AddComponent<FixedJoint>();
    joint.SetBreakTorque(50.0f);
    BreakListener& listener = body.GetGameObject().AddComponent<BreakListener>();
    for (int i = 0; i < 10; ++i) {
        body.AddTorque(Vector3(0.0f, 40.0f, 0.0f));
        Steps(1);
    }
    EXPECT_TRUE(listener.forces.empty());
    for (int i = 0; i < 10; ++i) {
        body.AddTorque(Vector3(0.0f, 60.0f, 0.0f));
        Steps(1);
    }
    ASSERT_EQ(listener.forces.size(), 1u);
    EXPECT_NEAR(listener.forces[0], 60.0f, 3.0f);
}

TEST_F(JointTest, DestroyingAConnectedBodyReleasesTheJoint) {
    Rigidbody& a = Ball("a", Vector3(0.0f, 5.0f, 0.0f));
    Rigidbody& b = Ball("b", Vector3(1.0f, 5.0f, 0.0f));
    a.SetKinematic(true);
    FixedJoint& joint = b.GetGameObject().AddComponent<FixedJoint>();
    joint.SetConnectedBody(&a);
    Steps(10);
    EXPECT_NEAR(b.GetTransform().GetPosition().y, 5.0f, 0.01f);
    engine->DestroyImmediate(a.GetGameObject());
    Steps(10);
    // The connected body is gone: the joint now holds b where it was, in the world.
    EXPECT_NEAR(b.GetTransform().GetPosition().y, 5.0f, 0.05f);
    engine->DestroyImmediate(b.GetGameObject());
    Steps(2);
}

}  // namespace
}  // namespace tether::test

namespace tether::test {
namespace {

TEST_F(JointTest, WorldSpaceDriveReachesItsTarget) {
    // The world-space form: the target that turns the body from `start` to `desired` is
    // J⁻¹ · (start · desired⁻¹) · J, with J the joint frame from world axes.
    Rigidbody& body = Box("driven", Vector3(0.0f));
    body.SetUseGravity(false);
    const Quaternion start = EulerDegrees(Vector3(0.0f, 45.0f, 0.0f));
    const Quaternion desired = EulerDegrees(Vector3(0.0f, -60.0f, 20.0f));
    body.GetTransform().SetRotation(start);
    ConfigurableJoint& joint = body.GetGameObject().AddComponent<ConfigurableJoint>();
    joint.SetConfiguredInWorldSpace(true);
    joint.SetAxis(Vector3(0.0f, 1.0f, 0.0f));
    joint.SetSecondaryAxis(Vector3(1.0f, 0.0f, 0.0f));
    joint.SetRotationDriveMode(RotationDriveMode::Slerp);
    joint.SetSlerpDrive(JointDrive{400.0f, 40.0f, std::numeric_limits<float>::max()});
    const Vector3 x(0.0f, 1.0f, 0.0f);
    const Vector3 z = glm::normalize(glm::cross(x, Vector3(1.0f, 0.0f, 0.0f)));
    const Quaternion j = glm::quat_cast(glm::mat3(x, glm::cross(z, x), z));
    joint.SetTargetRotation(glm::inverse(j) * (start * glm::inverse(desired)) * j);
    Steps(150);
    EXPECT_LT(AngleBetween(body.GetTransform().GetRotation(), desired), 1.0f);
}

TEST_F(JointTest, JointsSurviveSwitchingBodiesKinematicAndBack) {
    Rigidbody& parent = Box("parent", Vector3(0.0f, 5.0f, 0.0f));
    Rigidbody& child = Box("child", Vector3(1.5f, 5.0f, 0.0f));
    child.GetTransform().SetParent(&parent.GetTransform());
    FixedJoint& joint = child.GetGameObject().AddComponent<FixedJoint>();
    joint.SetConnectedBody(&parent);
    Steps(5);
    // Kinematic: moved by code as a pose, like a ragdoll copying its animation.
    parent.SetKinematic(true);
    child.SetKinematic(true);
    parent.GetTransform().SetPosition(Vector3(10.0f, 5.0f, 0.0f));
    Steps(5);
    EXPECT_NEAR(child.GetTransform().GetPosition().x, 11.5f, 1e-3f);
    parent.SetKinematic(false);
    child.SetKinematic(false);
    Steps(50);  // falling together, still one piece
    EXPECT_NEAR(glm::distance(parent.GetTransform().GetPosition(), child.GetTransform().GetPosition()), 1.5f, 0.02f);
    EXPECT_LT(parent.GetTransform().GetPosition().y, 2.0f);
}

}  // namespace
}  // namespace tether::test

namespace tether::test {
namespace {

TEST_F(JointTest, DestroyingTheObjectFromItsBreakCallbackIsSafe) {
    Rigidbody& anchor = Box("anchor", Vector3(0.0f, 5.0f, 0.0f));
    anchor.SetKinematic(true);
    Rigidbody* bodies[3];
    for (int i = 0; i < 3; ++i) {
        bodies[i] = &Box("piece", Vector3(0.0f, 4.0f - float(i), 0.0f), 5.0f);
        FixedJoint& joint = bodies[i]->GetGameObject().AddComponent<FixedJoint>();
        joint.SetConnectedBody(i == 0 ? &anchor : bodies[i - 1]);
        joint.SetBreakForce(40.0f);  // every joint carries 49 N or more: all break in one step
        bodies[i]->GetGameObject().AddComponent<BreakListener>().destroyObject = true;
    }
    Steps(30);
    EXPECT_EQ(GameObject::Find("piece"), nullptr);  // every piece broke off and was destroyed
}

TEST_F(JointTest, TearingDownTheEngineWithLiveJointsAndPersistentBodiesIsClean) {
    Box("early", Vector3(0.0f));
    Steps(1);  // the world exists now
    GameObject& late = GameObject::Create("late");
    late.AddComponent<SphereCollider>();
    Rigidbody& body = late.AddComponent<Rigidbody>();
    engine->DontDestroyOnLoad(late);
    FixedJoint& joint = late.AddComponent<FixedJoint>();
    joint.SetConnectedBody(GameObject::Find("early")->GetComponent<Rigidbody>());
    Steps(2);
    EXPECT_NE(body.GetGameObject().GetComponent<FixedJoint>(), nullptr);
    engine.reset();  // the world object may go before or after the bodies
    engine = std::make_unique<Engine>();
    Time::SetFixedFrameTime(kStep);  // a new engine resets time
    Rigidbody& fresh = Ball("fresh", Vector3(0.0f, 10.0f, 0.0f));
    Steps(10);
    EXPECT_LT(fresh.GetTransform().GetPosition().y, 10.0f);  // a new world for the new engine
}

}  // namespace
}  // namespace tether::test
