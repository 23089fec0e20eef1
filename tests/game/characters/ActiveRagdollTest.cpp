/*
 * Runs the spawned robot in the physics world and checks its active ragdoll: standing, falling,
 * turning, joint drives, scaling, switching physics off and on, foot friction and ground
 * detection. An animation rig supplies the pose, and the physics rig's joints are driven towards
 * it while a balance drive on the hips keeps the body upright. Tests change a setting, let frames
 * pass where the effect needs a physics step, then read the bones, joints or bodies. Those that
 * need ground call MakeFloor before spawning; the others leave the robot in the air on purpose or
 * need no ground.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/JointExt.h"
#include "engine/animation/Animator.h"
#include "engine/math/Rotation.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/characters/FeetsFrictionAdapter.h"
#include "tests/game/characters/RobotFixture.h"

namespace tether::test {
namespace {

using RobotRagdoll = RobotFixture;

// The cosine of the tilt from vertical: 1 is upright, 0 lying flat, -1 upside down. The 0.95 used
// below allows about 18 degrees, 0.9 about 26.
float Uprightness(const Transform& t) { return glm::dot(t.Up(), kVector3Up); }

TEST_F(RobotRagdoll, StandsUprightOnAFloorForSeconds) {
    MakeFloor();
    Character& robot = SpawnRobot();
    Transform& head = BoneTransform(robot, HumanBone::Head);
    Transform& hips = BoneTransform(robot, HumanBone::Hips);
    // Taken before any frame runs, so the 0.1 allowance also covers the robot settling onto its
    // feet.
    const float headStart = head.GetPosition().y;
    // Checked after each second and not just at the end, so a robot that has toppled at one of
    // these checks is caught even if it gets up later.
    for (int second = 1; second <= 6; ++second) {
        Seconds(1.0f);
        SCOPED_TRACE(second);
        EXPECT_GT(head.GetPosition().y, headStart - 0.1f);
        EXPECT_GT(Uprightness(hips), 0.95f);
        // It stands where it was put.
        EXPECT_LT(glm::length(Vector3(hips.GetPosition().x, 0.0f, hips.GetPosition().z)), 0.15f);
    }
    EXPECT_TRUE(RagdollOf(robot).Grounded());
    // The animation rig travels with the physics rig's root.
    EXPECT_LT(glm::distance(RagdollOf(robot).AnimationRig()->GetTransform().GetPosition(),
                            PhysicsRigOf(robot).GetTransform().GetPosition()),
              0.01f);  // at most one step's travel behind
}

// The idle animation breathes: every joint's target moves all the time, so the rig never
// sleeps and rocks on its feet for as long as the level runs. Friction has to keep it there.
TEST_F(RobotRagdoll, IdleRobotStaysWhereItStoodForMinutes) {
    MakeFloor();
    Character& robot = SpawnRobot();
    const Transform& hips = BoneTransform(robot, HumanBone::Hips);
    Seconds(2.0f);  // settled on its feet
    const Vector3 stood = hips.GetPosition();
    const std::uint64_t firstStep = PhysicsWorld::Find()->StepCount();
    Seconds(90.0f);
    // Staying put would prove nothing if the simulation had hardly run. 4000 steps in 90 seconds
    // is about 44 a second, a lower bound that leaves room below the real step rate.
    ASSERT_GE(PhysicsWorld::Find()->StepCount() - firstStep, 4000u);
    const Vector3 now = hips.GetPosition();
    EXPECT_LT(glm::length(Vector3(now.x - stood.x, 0.0f, now.z - stood.z)), 0.02f)
        << "from (" << stood.x << ", " << stood.z << ") to (" << now.x << ", " << now.z << ")";
    EXPECT_NEAR(now.y, stood.y, 0.02f);
    EXPECT_GT(Uprightness(hips), 0.95f);
}

TEST_F(RobotRagdoll, FallsWhenItsPhysicsRigIsPushedHard) {
    MakeFloor();
    Character& robot = SpawnRobot();
    Seconds(1.0f);
    Transform& head = BoneTransform(robot, HumanBone::Head);
    // VelocityChange ignores mass, so the three bodies gain the same 12 units of speed along +Z.
    // Pushing just the upper body tips the robot over its feet.
    for (HumanBone bone : {HumanBone::Head, HumanBone::Chest, HumanBone::Spine})
        BoneOf(robot, bone).Bone().rigidbody()->AddForce({0.0f, 0.0f, 12.0f}, ForceMode::VelocityChange);
    // Balance comes back once it lies on the floor: look for the fall itself.
    float lowest = head.GetPosition().y;
    // The minimum over all 120 frames is kept, because the head's final height could be that of a
    // robot already back on its feet.
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        lowest = std::min(lowest, head.GetPosition().y);
    }
    EXPECT_LT(lowest, 0.5f);
}

TEST_F(RobotRagdoll, TurnsToTheTargetHeading) {
    MakeFloor();
    Character& robot = SpawnRobot();
    Seconds(0.5f);
    // A turn of 90 degrees about the up axis carries forward (+Z) onto right (+X), which is what
    // the dot product below measures.
    RagdollOf(robot).SetTargetRotation(AngleAxis(90.0f, kVector3Up));
    Seconds(3.0f);
    const Transform& hips = BoneTransform(robot, HumanBone::Hips);
    EXPECT_GT(glm::dot(hips.Forward(), kVector3Right), 0.9f);
    EXPECT_GT(Uprightness(hips), 0.9f);
}

TEST_F(RobotRagdoll, TargetRotationKeepsOnlyTheHeading) {
    Character& robot = SpawnRobot();
    // The 30 degree pitch must be dropped, leaving the 90 degree turn.
    RagdollOf(robot).SetTargetRotation(EulerDegrees({30.0f, 90.0f, 0.0f}));
    const Quaternion stored = RagdollOf(robot).TargetRotation();
    // A quaternion and its negative are the same rotation, hence the absolute value. 0.9999 allows
    // an angle of about 1.6 degrees.
    EXPECT_GT(std::abs(glm::dot(stored, AngleAxis(90.0f, kVector3Up))), 0.9999f);
}

TEST_F(RobotRagdoll, BalanceDriveIsZeroWhileAirborne) {
    Character& robot = SpawnRobot({0.0f, 20.0f, 0.0f});  // no floor: falling
    Frames(3);
    EXPECT_FALSE(RagdollOf(robot).Grounded());
    const ConfigurableJoint& hips = *PhysicsRigOf(robot).Hips().joint();
    // Both the slerp and the angular X drive are checked, since either one left on would still
    // hold the hips upright in mid-air.
    EXPECT_EQ(JointDriveConfig::From(hips.GetSlerpDrive()), JointDriveConfig::Zero());
    EXPECT_EQ(JointDriveConfig::From(hips.GetAngularXDrive()), JointDriveConfig::Zero());
}

TEST_F(RobotRagdoll, GroundedRobotHasTheBalanceDrive) {
    MakeFloor();
    Character& robot = SpawnRobot();
    Seconds(0.5f);
    // Asserted first, because in the air the drive is zero and the comparison below would fail for
    // a misleading reason.
    ASSERT_TRUE(RagdollOf(robot).Grounded());
    const ConfigurableJoint& hips = *PhysicsRigOf(robot).Hips().joint();
    EXPECT_EQ(JointDriveConfig::From(hips.GetSlerpDrive()), RagdollOf(robot).GroundedBalanceDrive());
}

TEST_F(RobotRagdoll, AlignToAnimationsOffMakesEveryJointLimp) {
    MakeFloor();
    Character& robot = SpawnRobot();
    Seconds(0.2f);
    // No frame runs before the loop, so switching alignment off has to clear the drives at once.
    // Switching it on again takes effect only with a later step.
    RagdollOf(robot).SetAlignToAnimations(false);
    for (HumanBone type : PhysicsRigOf(robot).BoneTypes()) {
        const Bone* bone = nullptr;
        ASSERT_TRUE(PhysicsRigOf(robot).TryGetBone(type, bone));
        // Not every bone need have a joint; those without one have no drive to check.
        if (bone->joint()) {
            EXPECT_EQ(JointDriveConfig::From(bone->joint()->GetSlerpDrive()), JointDriveConfig::Zero());
        }
    }
    // Back on: nothing changes until the next step's mimic.
    RagdollOf(robot).SetAlignToAnimations(true);
    const ConfigurableJoint& knee = *BoneOf(robot, HumanBone::LeftLowerLeg).Bone().joint();
    EXPECT_EQ(JointDriveConfig::From(knee.GetSlerpDrive()), JointDriveConfig::Zero());
    Frames(2);
    EXPECT_EQ(JointDriveConfig::From(knee.GetSlerpDrive()),
              RagdollOf(robot).RigDriveSettings().GetConfigForBone(HumanBone::LeftLowerLeg));
}

TEST_F(RobotRagdoll, ScaleDoublesMassesAndDrives) {
    // Ten units apart and high up, so the two robots cannot touch. No frame runs: the values are
    // compared as spawning left them.
    Character& small = SpawnRobot({-5.0f, 20.0f, 0.0f});
    Character& big = SpawnRobot({5.0f, 20.0f, 0.0f}, 2.0f);
    const Rigidbody& smallChest = *BoneOf(small, HumanBone::Chest).Bone().rigidbody();
    const Rigidbody& bigChest = *BoneOf(big, HumanBone::Chest).Bone().rigidbody();
    // Mass grows linearly with scale, not with volume: a factor of 2 gives twice the mass, not
    // eight times. Springs and health follow the same factor, so a scaled robot keeps its ratio of
    // drive strength to weight.
    EXPECT_FLOAT_EQ(bigChest.GetMass(), 2.0f * smallChest.GetMass());
    EXPECT_FLOAT_EQ(RagdollOf(big).GroundedBalanceDrive().positionSpring,
                    2.0f * RagdollOf(small).GroundedBalanceDrive().positionSpring);
    for (HumanBone bone : {HumanBone::Spine, HumanBone::LeftUpperArm})
        EXPECT_FLOAT_EQ(RagdollOf(big).RigDriveSettings().GetConfigForBone(bone).positionSpring,
                        2.0f * RagdollOf(small).RigDriveSettings().GetConfigForBone(bone).positionSpring);
    EXPECT_FLOAT_EQ(HealthOf(big).MaxHealth(), 2.0f * HealthOf(small).MaxHealth());
}

TEST_F(RobotRagdoll, PhysicsOffMakesBonesKinematicCopiesOfTheAnimation) {
    Character& robot = SpawnRobot();
    ActiveRagdoll& ragdoll = RagdollOf(robot);
    ragdoll.SetPhysicsEnabled(false);
    Frames(2);
    // The fixed joint ties the robot's own object to the hips, so it goes away while the bones are
    // kinematic.
    EXPECT_EQ(robot.GetGameObject().GetComponent<FixedJoint>(), nullptr);
    EXPECT_TRUE(BoneOf(robot, HumanBone::Chest).Bone().rigidbody()->IsKinematic());
    const Bone* animated = nullptr;
    ASSERT_TRUE(ragdoll.AnimationRig()->TryGetBone(HumanBone::LeftUpperArm, animated));
    // Read after the frames have run, so both rigs are compared in the same pose even though the
    // idle clip keeps moving.
    const Quaternion expected = animated->transform()->GetLocalRotation();
    EXPECT_GT(std::abs(glm::dot(BoneTransform(robot, HumanBone::LeftUpperArm).GetLocalRotation(), expected)), 0.9999f);

    ragdoll.SetPhysicsEnabled(true);
    Frames(1);
    EXPECT_FALSE(BoneOf(robot, HumanBone::Chest).Bone().rigidbody()->IsKinematic());
    // Switching physics back on must build the joint again and connect it to the hips; without it
    // the robot's object and its body would no longer be held together.
    ASSERT_NE(robot.GetGameObject().GetComponent<FixedJoint>(), nullptr);
    EXPECT_EQ(robot.GetGameObject().GetComponent<FixedJoint>()->GetConnectedBody(), PhysicsRigOf(robot).Hips().rigidbody());
}

}  // namespace
}  // namespace tether::test

namespace tether::test {
namespace {

TEST_F(RobotRagdoll, FeetTakeTheGripOfTheLegThatCarriesTheBody) {
    Character& robot = SpawnRobot();
    // On the animated object, which left the character's subtree when the ragdoll set it free.
    FeetsFrictionAdapter* feet = RagdollOf(robot).AnimationRig()->GetGameObject().GetComponent<FeetsFrictionAdapter>();
    ASSERT_NE(feet, nullptr);
    // Reads the surface of the foot's first collider.
    const auto friction = [&](HumanBone foot) {
        return BoneOf(robot, foot).Bone().colliders().front().Get()->GetMaterial().dynamicFriction;
    };
    feet->SetRightLegActive();
    // The two values are captured once and compared exactly below: changing legs swaps the same
    // two surfaces between the feet.
    const float grip = friction(HumanBone::RightFoot), slide = friction(HumanBone::LeftFoot);
    EXPECT_GT(grip, slide);
    feet->SetLeftLegActive();
    EXPECT_EQ(friction(HumanBone::LeftFoot), grip);
    EXPECT_EQ(friction(HumanBone::RightFoot), slide);

    // A foot that broke off keeps its surface.
    BoneComponent& left = BoneOf(robot, HumanBone::LeftFoot);
    // Calls the break handler directly instead of overloading the joint. The left foot has the
    // grip at this point, so making the right leg active would visibly change it if it still took
    // part.
    left.OnJointBreak(1000.0f);
    feet->SetRightLegActive();
    EXPECT_EQ(left.Bone().colliders().front().Get()->GetMaterial().dynamicFriction, grip);
    EXPECT_EQ(friction(HumanBone::RightFoot), grip);
}

}  // namespace
}  // namespace tether::test

namespace tether::test {
namespace {

TEST_F(RobotRagdoll, TouchingAWallIsNotStandingOnGround) {
    // A wall whose face cuts into the robot's right side, far above any floor.
    GameObject& wall = GameObject::Create("Wall");
    // The box is 1 wide and centred at x = 0.7, so its face stands at x = 0.2. It reaches from y =
    // 0 to 40, so a robot dropped from 30 stays beside it for the whole test.
    wall.GetTransform().SetPosition({0.2f + 0.5f, 20.0f, 0.0f});
    wall.AddComponent<BoxCollider>().SetSize({1.0f, 40.0f, 4.0f});
    Character& robot = SpawnRobot({0.0f, 30.0f, 0.0f});
    int wallContacts = 0;
    // The handler captures the counter and the wall by reference, which holds because frames run
    // only while this test's locals are alive.
    for (BoneComponent* bone : PhysicsRigOf(robot).ActiveBoneComponents())
        bone->CollisionStay().Subscribe([&](BoneComponent&, const Collision& c) {
            if (&c.GetCollider() == wall.GetComponent<BoxCollider>()) ++wallContacts;
        });
    // Tested on every frame, so one frame that mistakes the wall for ground is enough to fail.
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1);
        EXPECT_FALSE(RagdollOf(robot).Grounded()) << frame;
    }
    // Guards against an empty pass: without contact with the wall, not being grounded would say
    // nothing about walls.
    EXPECT_GT(wallContacts, 0);
}

}  // namespace
}  // namespace tether::test
