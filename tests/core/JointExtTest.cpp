/*
 * Checks the conversion from a wanted body rotation to the target rotation of a joint drive, first
 * as plain quaternion maths and then with boxes turned by the physics engine. The maths tests
 * compare results with rotations known in advance. The physics tests build a box on a driven
 * joint, set its target through JointExt, and either let it turn or read the stored target back.
 * Rotations are compared by the size of their dot product, so the sign of a quaternion does not
 * matter.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <string>
#include <vector>

#include "core/JointExt.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Rotation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether {
namespace {

// The axis is normalized here because glm::angleAxis expects a unit vector, and callers pass ones
// such as (1, 2, 0.5).
Quaternion AngleAxis(float degrees, const Vector3& axis) { return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)); }

// Same rotation (q and -q are one rotation).
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
    // For unit quaternions the absolute dot product is the cosine of half the angle between them.
    // A tolerance of 1e-5 therefore lets through a difference of about half a degree.
    EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-5f) << "a=(" << a.w << "," << a.x << "," << a.y << "," << a.z
                                                      << ") b=(" << b.w << "," << b.x << "," << b.y << "," << b.z << ")";
}

TEST(JointExt, FrameMapsXToTheAxisAndYToTheSecondaryAxis) {
    const Vector3 axis = glm::normalize(Vector3(0.3f, 1.0f, -0.2f));
    const Vector3 secondary = glm::normalize(Vector3(1.0f, 0.0f, 0.5f));  // not orthogonal on purpose
    const Quaternion frame = JointExt::JointFrameRotation(axis, secondary);
    // Turning the three unit vectors by the frame yields its axes in world space, which can be
    // checked one by one.
    const Vector3 x = frame * kVector3Right, y = frame * kVector3Up, z = frame * kVector3Forward;
    EXPECT_NEAR(glm::length(x - axis), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(y, axis), 0.0f, 1e-5f);
    EXPECT_GT(glm::dot(y, secondary), 0.0f);  // the secondary axis made orthogonal, same side
    // The third axis must be x cross y, in that order; the reverse order would point it the
    // opposite way.
    EXPECT_NEAR(glm::length(z - glm::normalize(glm::cross(axis, secondary))), 0.0f, 1e-5f);
}

TEST(JointExt, DriveTargetIsTheWantedTurnExpressedInTheJointFrame) {
    // With these axes the joint frame's x is the world's y, so a turn about y has to come out as a
    // turn about x.
    const Vector3 axis{0.0f, 1.0f, 0.0f}, secondary{0.0f, 0.0f, 1.0f};
    // A start tilted about an unrelated axis makes the order of multiplication matter: with an
    // identity start, world and local space would give the same answer.
    const Quaternion start = AngleAxis(20.0f, {1.0f, 2.0f, 0.5f});

    // Turning the body 30 degrees about the joint's axis is a turn about the drive's x (the
    // drive's target is the inverse turn), whether the turn is asked in world or local space.
    const Quaternion turn = AngleAxis(30.0f, axis);
    // A world space turn is multiplied on the left of the start rotation; the local one below goes
    // on the right.
    const Quaternion worldTarget = turn * start;
    const Quaternion world = JointExt::DriveTargetRotation(axis, secondary, worldTarget, start, JointSpace::World);
    ExpectSameRotation(world, AngleAxis(-30.0f, kVector3Right));

    const Quaternion localTarget = start * turn;
    const Quaternion local = JointExt::DriveTargetRotation(axis, secondary, localTarget, start, JointSpace::Local);
    ExpectSameRotation(local, AngleAxis(-30.0f, kVector3Right));
}

TEST(JointExt, StandardFrameLeavesTheRotationAsItIs) {
    // Axis along x and secondary along y: the joint frame is the identity.
    const Quaternion start = AngleAxis(45.0f, {0.0f, 0.0f, 1.0f});
    const Quaternion target = AngleAxis(-10.0f, {1.0f, 1.0f, 0.0f});
    // With no change of frame only the core of the world formula is left: the start times the
    // inverse of the target. In the local check the target equals the start, so no turn is left
    // and the result is the identity.
    ExpectSameRotation(JointExt::DriveTargetRotation(kVector3Right, kVector3Up, target, start, JointSpace::World),
                       start * glm::inverse(target));
    ExpectSameRotation(JointExt::DriveTargetRotation(kVector3Right, kVector3Up, start, start, JointSpace::Local),
                       kQuaternionIdentity);
}

TEST(JointExt, ParallelAxesGiveAFiniteTarget) {
    // The cross product of parallel axes is zero and gives no direction to normalize, which would
    // otherwise spread NaN through the whole quaternion.
    const Quaternion q = JointExt::DriveTargetRotation(kVector3Up, kVector3Up, AngleAxis(30.0f, kVector3Up),
                                                       kQuaternionIdentity, JointSpace::World);
    EXPECT_FALSE(glm::any(glm::isnan(glm::vec4(q.x, q.y, q.z, q.w))));
    ExpectSameRotation(q, AngleAxis(-30.0f, kVector3Up));  // the identity frame
}

// Bodies turned by a joint drive in the physics world.
class JointDriveTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Physics settings and time steps are static, so the test starts from known values
        // whatever ran before it.
        Physics::ResetSettings();
        Time::SetFixedDeltaTime(0.02f);
        Time::SetFixedFrameTime(0.02f);  // one physics step a frame
    }
    void TearDown() override {
        // The engine goes first, so the settings are reset only after the base teardown has run.
        EngineTest::TearDown();
        Physics::ResetSettings();
    }

    // A weightless 1 m box at `position`, turned to `start`, held in place by a configurable
    // joint to the world whose slerp drive turns it.
    ConfigurableJoint& DrivenBox(const Vector3& position, const Quaternion& start, const Vector3& axis,
                                 const Vector3& secondary, bool worldSpace) {
        GameObject& box = GameObject::Create("driven");
        // The pose is set before the body and joint are added, so both begin at `start`, the
        // rotation the tests later pass as the starting one.
        box.GetTransform().SetPosition(position);
        box.GetTransform().SetRotation(start);
        box.AddComponent<BoxCollider>();
        box.AddComponent<Rigidbody>().SetUseGravity(false);
        ConfigurableJoint& joint = box.AddComponent<ConfigurableJoint>();
        joint.SetConfiguredInWorldSpace(worldSpace);
        joint.SetAxis(axis);
        joint.SetSecondaryAxis(secondary);
        // The force cap starts at zero, so the setup call has to raise it; the test below checks
        // that it becomes the largest float.
        joint.SetSlerpDrive(JointDrive{400.0f, 40.0f, 0.0f});
        JointExt::SetupAsCharacterJoint(joint);  // keeps spring and damper, lifts the force cap
        // Comes after the character setup so that these free motions are the ones that stay in
        // force. The loop calls the three setters through member pointers.
        for (auto set : {&ConfigurableJoint::SetAngularXMotion, &ConfigurableJoint::SetAngularYMotion,
                         &ConfigurableJoint::SetAngularZMotion})
            (joint.*set)(ConfigurableJointMotion::Free);  // limits would stop the turns tested here
        return joint;
    }

    static float DegreesBetween(const Quaternion& a, const Quaternion& b) {
        // The angle is twice the arc cosine of the dot product: 0.7071 gives 90 degrees. Rounding
        // can push the dot product just above 1, where acos returns NaN, hence the min. The
        // absolute value picks the shorter way round.
        return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))))));
    }
};

TEST_F(JointDriveTest, DrivenBodiesReachTheirTargetRotation) {
    struct Case {
        bool worldSpace;
        Vector3 axis, secondary, startEuler, targetEuler;
    };
    // Both spaces are covered with standard and swapped axes, and with starts that are already
    // turned, so a formula that works only from the identity fails in some case.
    const std::vector<Case> cases = {
        {false, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 90, 0}},
        {false, {0, 0, 1}, {0, 1, 0}, {0, 30, 0}, {40, -20, 10}},
        {true, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 60, 0}},
        {true, {0, 1, 0}, {1, 0, 0}, {10, 0, 20}, {-30, 45, 0}},
    };
    std::vector<ConfigurableJoint*> joints;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Quaternion start = EulerDegrees(c.startEuler), target = EulerDegrees(c.targetEuler);
        // Boxes 1 m wide stand 5 m apart, so they can turn without touching each other.
        ConfigurableJoint& joint = DrivenBox(Vector3(5.0f * float(i), 0.0f, 0.0f), start, c.axis, c.secondary, c.worldSpace);
        ASSERT_EQ(joint.GetSlerpDrive(), (JointDrive{400.0f, 40.0f, std::numeric_limits<float>::max()}));
        ASSERT_EQ(joint.GetRotationDriveMode(), RotationDriveMode::Slerp);
        // No parent: the body's local rotation is its world rotation.
        if (c.worldSpace) JointExt::SetTargetRotation(joint, target, start);
        else JointExt::SetTargetRotationLocal(joint, target, start);
        joints.push_back(&joint);
    }
    // 150 frames of 0.02 s give the drives three simulated seconds to turn and settle.
    Frames(150);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Quaternion reached = joints[i]->GetTransform().GetRotation();
        EXPECT_LT(DegreesBetween(reached, EulerDegrees(cases[i].targetEuler)), 1.0f) << "case " << i;
    }
}

TEST_F(JointDriveTest, TheWrongSpaceIsLoggedAndTheTargetSetAnyway) {
    // Capture has to begin before the calls below, since their messages are compared as a whole
    // list, in order.
    const test::LogCapture errors(LogLevel::Error);
    ConfigurableJoint& local = DrivenBox({0, 0, 0}, kQuaternionIdentity, kVector3Right, kVector3Up, false);
    ConfigurableJoint& world = DrivenBox({5, 0, 0}, kQuaternionIdentity, kVector3Right, kVector3Up, true);
    const Quaternion target = EulerDegrees({0, 45, 0});
    JointExt::SetTargetRotation(local, target, kQuaternionIdentity);
    JointExt::SetTargetRotationLocal(world, target, kQuaternionIdentity);

    EXPECT_EQ(errors.Messages(), (std::vector<std::string>{
                                     "SetTargetRotation must be used with joints that are configured in world space. "
                                     "For local space joints, use SetTargetRotationLocal.",
                                     "SetTargetRotationLocal should not be used with joints that are configured in "
                                     "world space. For world space joints, use SetTargetRotation.",
                                 }));
    // An ignored call would leave the target at the identity, 0 degrees away. The target asked for
    // is 45 degrees away, and changing frames does not alter that angle, so 40 is a clear margin.
    EXPECT_GT(DegreesBetween(local.GetTargetRotation(), kQuaternionIdentity), 40.0f);
    EXPECT_GT(DegreesBetween(world.GetTargetRotation(), kQuaternionIdentity), 40.0f);
}

}  // namespace
}  // namespace tether
