// The kinematic walk: the push and its clamp, the walk toward a target, and the hand-over to the
// full ragdoll at the first applied damage or rope.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/math/Rotation.h"
#include "engine/physics/Collider.h"
#include "tests/game/characters/EnemyFixture.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

class KinematicWalker : public EnemyFixture {
protected:
    // The walker's own state and what it set on the ragdoll and the root.
    static void ExpectKinematic(Character& robot, bool kinematic, const char* what) {
        Rigidbody& root = RootBodyOf(robot);
        EXPECT_EQ(WalkerOf(robot).KinematicEnabled(), kinematic) << what;
        EXPECT_EQ(RagdollOf(robot).PhysicsEnabled(), !kinematic) << what;
        EXPECT_EQ(root.GetUseGravity(), kinematic) << what;
        EXPECT_EQ(HasFlag(root.GetConstraints(), RigidbodyConstraints::FreezeRotationX |
                                                     RigidbodyConstraints::FreezeRotationZ),
                  kinematic)
            << what;
        EXPECT_EQ(robot.GetGameObject().GetComponent<Collider>()->IsEnabled(), kinematic) << what;
    }
};

TEST_F(KinematicWalker, StartsKinematicAndStillWithItsClipAtItsSpeed) {
    Character& robot = SpawnEnemy();
    ExpectKinematic(robot, true, "after LateInit");
    EXPECT_FALSE(WalkerOf(robot).IsMoving());
    Animator& animator = *RagdollOf(robot).AnimationRig()->GetAnimator();
    EXPECT_FALSE(animator.GetBool("IsMoving"));
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 1.5f);

    WalkerOf(robot).OnActorActivated();
    Seconds(0.5f);
    EXPECT_TRUE(animator.GetBool("IsMoving"));
    auto* kinematicClip = AssetDatabase::Main().Load<AnimationClip>("animation/robot/WalkKinematic.clip.json");
    auto* physicsClip = AssetDatabase::Main().Load<AnimationClip>("animation/robot/WalkPhysics.clip.json");
    ASSERT_NE(kinematicClip, nullptr);
    EXPECT_EQ(animator.CurrentClip(), kinematicClip);

    // The full ragdoll walks with the physics clip at its own speed.
    WalkerOf(robot).SetKinematicEnabled(false);
    ExpectKinematic(robot, false, "switched off");
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 1.0f);
    Frames(1);
    EXPECT_EQ(animator.CurrentClip(), physicsClip);

    WalkerOf(robot).OnActorDeactivated();
    EXPECT_FALSE(animator.GetBool("IsMoving"));
}

// 20 × 0.02 s with a velocity change adds 0.4 m/s a step, up to 5 m/s; the clamp shortens the
// walk, not a fall.
TEST_F(KinematicWalker, PushGainsItsStepUntilTheCapAndTheClampKeepsTheFall) {
    ASSERT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
    Character& robot = SpawnEnemy();
    CharacterKinematicRagdoll& walker = WalkerOf(robot);
    Rigidbody& root = RootBodyOf(robot);
    Frames(2);  // the root body joins the simulation at the first physics step

    // Still: no push.
    root.SetVelocity(Vector3(0.0f));
    walker.FixedUpdate();
    EXPECT_EQ(root.GetVelocity(), Vector3(0.0f));

    walker.OnActorActivated();
    std::vector<float> speeds;
    for (int step = 0; step < 15; ++step) {
        walker.FixedUpdate();
        speeds.push_back(root.GetVelocity().z);
    }
    for (std::size_t i = 0; i < speeds.size(); ++i)
        EXPECT_NEAR(speeds[i], std::fmin(0.4f * float(i + 1), 5.0f), 1e-4f) << "step " << i + 1;
    EXPECT_NEAR(root.GetVelocity().x, 0.0f, 1e-6f);

    // Falling at 3 m/s while walking at 4.9: scaled to 5 as a whole, then the fall restored.
    root.SetVelocity({0.0f, -3.0f, 4.9f});
    walker.FixedUpdate();
    const Vector3 pushed{0.0f, -3.0f, 5.3f};
    const Vector3 expected{0.0f, -3.0f, pushed.z * 5.0f / glm::length(pushed)};
    EXPECT_NEAR(root.GetVelocity().y, expected.y, 1e-4f);
    EXPECT_NEAR(root.GetVelocity().z, expected.z, 1e-4f);

    // The full ragdoll is not pushed.
    walker.SetKinematicEnabled(false);
    root.SetVelocity(Vector3(0.0f));
    walker.FixedUpdate();
    EXPECT_EQ(root.GetVelocity(), Vector3(0.0f));
}

// Every authored field under its registered name (the robot templates are written against them).
TEST_F(KinematicWalker, AuthoredFieldsAreRead) {
    EnemyAuthoring authoring;
    authoring.walkerFields = {{"kinematicSpeed", 10.0}, {"maxKinematicMagnitude", 2.0},
                              {"kinematicForceMode", "VelocityChange"}, {"isMovingBool", "IsMoving"},
                              {"speedFloat", "Speed"}};
    authoring.follower = {{"target", {{"ref", "robotRoot"}}}, {"fillWithPlayerAtStart", false}};
    authoring.combat = {{"attackTrigger", "Attack"}, {"leftArmBool", "LeftArm"}, {"attackRadius", 0.7}};
    const LogCapture log(LogLevel::Warning);
    Character& robot = SpawnEnemy({0.0f, 0.0f, 0.0f}, authoring);
    Frames(1);
    EXPECT_TRUE(log.Empty()) << log.All();
    EXPECT_EQ(FollowerOf(robot).Target(), &robot.GetTransform());

    CharacterKinematicRagdoll& walker = WalkerOf(robot);
    Rigidbody& root = RootBodyOf(robot);
    walker.OnActorActivated();
    root.SetVelocity(Vector3(0.0f));
    walker.FixedUpdate();
    EXPECT_NEAR(root.GetVelocity().z, 0.2f, 1e-4f);
    for (int step = 0; step < 12; ++step) walker.FixedUpdate();
    EXPECT_NEAR(root.GetVelocity().z, 2.0f, 1e-4f);
}

TEST_F(KinematicWalker, WalksUprightAlongItsHeading) {
    Character& robot = SpawnEnemy();
    // Turned a quarter to the right (toward +x), pitched by the follower's look: only yaw counts.
    RagdollOf(robot).SetTargetRotation(EulerDegrees({20.0f, 90.0f, 0.0f}));
    WalkerOf(robot).OnActorActivated();
    Seconds(2.0f);

    const Vector3 at = robot.GetTransform().GetPosition();
    EXPECT_GT(at.x, 4.0f);
    EXPECT_NEAR(at.z, 0.0f, 0.5f);
    EXPECT_NEAR(at.y, 0.0f, 0.2f) << "stays on the floor";
    const Vector3 up = robot.GetTransform().GetRotation() * kVector3Up;
    EXPECT_GT(up.y, 0.999f) << "upright";
    EXPECT_LE(glm::length(RootBodyOf(robot).GetVelocity()), 5.0f + 1e-3f);
    // The physics rig walks along with the root.
    EXPECT_NEAR(PhysicsRigOf(robot).Hips().transform()->GetPosition().x, at.x, 0.5f);
    EXPECT_TRUE(WalkerOf(robot).KinematicEnabled());
}

TEST_F(KinematicWalker, RefusedHitKeepsTheWalkAndAppliedOnesSwitchIt) {
    Character& robot = SpawnEnemy();
    DamagableCharacter& health = HealthOf(robot);
    ASSERT_TRUE(health.TakeDamage({10.0f, false, Vector3(0.0f), nullptr}));
    ExpectKinematic(robot, false, "first applied hit");

    // Back to walking inside the invulnerability window: a refused hit changes nothing.
    WalkerOf(robot).SetKinematicEnabled(true);
    ExpectKinematic(robot, true, "walking again");
    ASSERT_FALSE(health.TakeDamage({10.0f, false, Vector3(0.0f), nullptr}));
    ExpectKinematic(robot, true, "refused hit");

    // One that bypasses the window is applied, and switches.
    ASSERT_TRUE(health.TakeDamage({10.0f, true, Vector3(0.0f), nullptr}));
    ExpectKinematic(robot, false, "bypassing hit");

    // Hits on the dead are refused whatever they carry.
    ASSERT_TRUE(health.TakeDamage(Damage::Infinity()));
    WalkerOf(robot).SetKinematicEnabled(true);
    ASSERT_FALSE(health.TakeDamage(Damage::Infinity()));
    ExpectKinematic(robot, true, "hit on the dead");
}

TEST_F(KinematicWalker, FirstRopeSwitchesIt) {
    Character& robot = SpawnEnemy();
    WalkerOf(robot).OnActorActivated();
    Seconds(0.3f);
    ASSERT_TRUE(WalkerOf(robot).KinematicEnabled());
    const auto rope = Tie(robot, HumanBone::Chest, false);
    ASSERT_TRUE(HealthOf(robot).IsRopeConnectedToBone(HumanBone::Chest));
    ExpectKinematic(robot, false, "first rope");
    EXPECT_TRUE(HealthOf(robot).CurrentHealth() == HealthOf(robot).MaxHealth()) << "a rope alone does not hurt";
}

}  // namespace
}  // namespace tether::test
