/*
 * Checks how a robot's health answers hits, healing, death and lost bones. Damage comes in either
 * straight through `TakeDamage` or through a joint break, which the rig reports and the health
 * turns into a fixed share per bone. The fixture writes the callbacks of both paths into one list
 * of strings, so a test can compare their order as well as their number. `Listen` therefore has to
 * run before the damage. Timing matters for direct hits, because an applied one opens a short
 * window in which hits without the bypass flag are refused.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/CharacterDismembering.h"
#include "tests/game/characters/RobotFixture.h"

namespace tether::test {
namespace {

// The force reported for a bone that comes off with its parent and not through its own joint.
constexpr float kInf = std::numeric_limits<float>::infinity();

Damage Hit(float amount, bool bypass = false) { return {amount, bypass, Vector3(0.0f), nullptr}; }

class RobotDamage : public RobotFixture {
protected:
    // `sDied` is static and outlasts the test. The id is kept so that `TearDown` can remove this
    // listener, which captures the fixture and would otherwise be called after the fixture is
    // gone.
    void SetUp() override {
        RobotFixture::SetUp();
        diedId = DamagableCharacter::sDied().Subscribe([this](DamagableCharacter&, const DamageResult&) {
            events.push_back("sDied");
        });
    }
    void TearDown() override {
        DamagableCharacter::sDied().Unsubscribe(diedId);
        RobotFixture::TearDown();
    }
    void Listen(DamagableCharacter& health) {
        health.Damaged().Subscribe([this](const DamageResult&) { events.push_back("Damaged"); });
        // The text depends on `Dead()` at the moment of the call, so the list shows whether the
        // listeners run before or after the character counts as dead.
        health.Died().Subscribe([this, &health](const DamageResult&) {
            events.push_back(health.Dead() ? "Died after death step" : "Died before death step");
        });
        health.BoneDismembered().Subscribe(
            [this](BoneComponent& c) { events.push_back("Dismembered " + std::string(HumanBoneName(c.Bone().boneType()))); });
    }

    std::vector<std::string> events;
    SubscriptionId diedId = 0;
};

// The times put the window between 0.15 and 0.25 s. The hit 0.15 s after the bypassing one is
// refused, although the first hit is 0.25 s old by then. The one 0.1 s later is applied, so a
// refused hit does not extend the window.
TEST_F(RobotDamage, InvulnerabilityWindowRefusesOnlyNonBypassingHits) {
    DamagableCharacter& health = HealthOf(SpawnRobot());
    EXPECT_TRUE(health.TakeDamage(Hit(10.0f)));
    Seconds(0.1f);
    EXPECT_FALSE(health.TakeDamage(Hit(10.0f)));
    EXPECT_FLOAT_EQ(health.CurrentHealth(), 90.0f);
    EXPECT_TRUE(health.TakeDamage(Hit(10.0f, true)));  // and restarts the window
    Seconds(0.15f);
    EXPECT_FALSE(health.TakeDamage(Hit(10.0f)));
    Seconds(0.1f);
    EXPECT_TRUE(health.TakeDamage(Hit(10.0f)));
    EXPECT_FLOAT_EQ(health.CurrentHealth(), 70.0f);
}

TEST_F(RobotDamage, NegativeDamageHealsUpToTheMaximumAndStillCounts) {
    DamagableCharacter& health = HealthOf(SpawnRobot());
    Listen(health);
    std::vector<std::pair<float, float>> changes;
    health.Health().ValueChanged().Subscribe([&](const float& o, const float& n) { changes.emplace_back(o, n); });
    ASSERT_TRUE(health.TakeDamage(Hit(30.0f)));
    // Lets the window of the first hit pass, since the heal carries no bypass flag and would be
    // refused like any other hit.
    Seconds(0.3f);
    const DamageResult heal = health.TakeDamage(Hit(-50.0f));
    EXPECT_TRUE(heal.successful);
    EXPECT_FALSE(heal.causeOfDeath);
    // 70 + 50 would be 120, so the value stops at the maximum of 100.
    EXPECT_FLOAT_EQ(health.CurrentHealth(), 100.0f);
    EXPECT_FALSE(health.TakeDamage(Hit(1.0f)));  // the heal opened the window too
    // Pairs of old and new health. The refused hit leaves no entry.
    EXPECT_EQ(changes, (std::vector<std::pair<float, float>>{{100.0f, 70.0f}, {70.0f, 100.0f}}));
    EXPECT_EQ(events, (std::vector<std::string>{"Damaged", "Damaged"}));
}

TEST_F(RobotDamage, LethalHitDiesOnceWithCallbacksInOrder) {
    Character& robot = SpawnRobot();
    DamagableCharacter& health = HealthOf(robot);
    Listen(health);
    const DamageResult result = health.TakeDamage(Damage::Infinity());
    EXPECT_TRUE(result.causeOfDeath);
    // The cast is needed to compare the same interface pointer that the result carries.
    EXPECT_EQ(result.victum, static_cast<IDamagable*>(&health));
    EXPECT_EQ(health.CurrentHealth(), 0.0f);
    EXPECT_EQ(health.HealthNormalized(), 0.0f);
    // The character's own listeners come first, with the death step already done, and the static
    // event comes last.
    EXPECT_EQ(events, (std::vector<std::string>{"Damaged", "Died after death step", "sDied"}));

    // The death step: balance off, the hips pin gone, dead look, the dead bool set.
    EXPECT_FALSE(RagdollOf(robot).BalanceEnabled());
    // The joint is looked up after a frame has passed, so that its removal has taken effect.
    Frames(1);
    EXPECT_EQ(robot.GetGameObject().GetComponent<FixedJoint>(), nullptr);
    EXPECT_TRUE(RagdollOf(robot).AnimationRig()->GetAnimator()->GetBool("Dead"));

    // Nothing more, bypass or not.
    events.clear();
    // Negative damage with the bypass flag shows that a dead robot cannot be healed back to life.
    EXPECT_FALSE(health.TakeDamage(Hit(-10.0f, true)));
    EXPECT_FALSE(health.TakeDamage(Damage::Infinity()));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(health.CurrentHealth(), 0.0f);
}

TEST_F(RobotDamage, EachBrokenBoneCostsItsShareAndTheLastShareKills) {
    // 14 counted bone components with the multiplier 0.5: N is 7.
    Character& robot = SpawnRobot();
    DamagableCharacter& health = HealthOf(robot);
    ASSERT_EQ(PhysicsRigOf(robot).ActiveBonesCount(), 14);
    ASSERT_FLOAT_EQ(health.OneBoneHPWeight(), 100.0f / 7.0f);
    Listen(health);
    // Broken outermost first, so that no break takes a chain with it.
    const HumanBone bones[] = {HumanBone::LeftFoot,     HumanBone::RightFoot,    HumanBone::LeftLowerArm,
                               HumanBone::RightLowerArm, HumanBone::LeftLowerLeg, HumanBone::RightLowerLeg,
                               HumanBone::LeftUpperArm};
    int broken = 0;
    for (HumanBone bone : bones) {
        EXPECT_FALSE(health.Dead()) << HumanBoneName(bone);
        // Reported by hand, with no time between the breaks: the invulnerability window does not
        // hold back the cost of a bone.
        BoneOf(robot, bone).OnJointBreak(1000.0f);
        ++broken;
        // Each share is 100 / 7, about 14.29. Six breaks leave about 14.29 and the seventh takes
        // the rest; the `max` absorbs a rounding error below zero.
        EXPECT_NEAR(health.CurrentHealth(), std::max(0.0f, 100.0f - broken * health.OneBoneHPWeight()), 1e-3f);
    }
    EXPECT_TRUE(health.Dead());
    EXPECT_EQ(events.back(), "sDied");
}

TEST_F(RobotDamage, BrokenUpperArmBreaksItsChainOnceEach) {
    Character& robot = SpawnRobot();
    RigController& rig = PhysicsRigOf(robot);
    DamagableCharacter& health = HealthOf(robot);
    Listen(health);
    std::vector<std::pair<HumanBone, float>> breaks;
    rig.BoneBreaked().Subscribe([&](BoneComponent& c, float f) { breaks.emplace_back(c.Bone().boneType(), f); });
    BoneComponent& upperArm = BoneOf(robot, HumanBone::LeftUpperArm);
    upperArm.OnJointBreak(640.0f);
    upperArm.OnJointBreak(640.0f);  // a second report of the same bone changes nothing
    // The broken bone passes on its own force, while the forearm that goes with it is reported
    // with infinity.
    EXPECT_EQ(breaks, (std::vector<std::pair<HumanBone, float>>{{HumanBone::LeftUpperArm, 640.0f},
                                                                {HumanBone::LeftLowerArm, kInf}}));
    EXPECT_EQ(rig.ActiveBonesCount(), rig.InitialBonesCount() - 2);
    // The severed arm is detached from the robot, and below neither the rig nor the damage path
    // connects the two any more.
    EXPECT_EQ(upperArm.GetTransform().GetParent(), nullptr);
    const Bone* gone = nullptr;
    EXPECT_FALSE(rig.TryGetBone(HumanBone::LeftLowerArm, gone));
    EXPECT_EQ(upperArm.GetDamagable(), nullptr);
    // Each bone is announced as dismembered before its share is taken, and the upper arm is
    // finished before the forearm starts.
    EXPECT_EQ(events, (std::vector<std::string>{"Dismembered LeftUpperArm", "Damaged", "Dismembered LeftLowerArm",
                                                "Damaged"}));
    // Two shares of about 14.29 leave about 71.43.
    EXPECT_FLOAT_EQ(health.CurrentHealth(), 100.0f - 2.0f * health.OneBoneHPWeight());
}

TEST_F(RobotDamage, AJointThatBreaksInTheSimulationIsReportedOnce) {
    MakeFloor();
    Character& robot = SpawnRobot();
    int reports = 0;
    // Unlike the tests that call `OnJointBreak` themselves, this one waits for the physics to
    // report the break, so the force is only checked to be positive.
    PhysicsRigOf(robot).BoneBreaked().Subscribe([&](BoneComponent& c, float force) {
        ++reports;
        EXPECT_EQ(c.Bone().boneType(), HumanBone::Head);
        EXPECT_GT(force, 0.0f);
    });
    // The template's dismembering would set the limits back every step.
    robot.Modules().Get<CharacterDismembering>()->SetEnabled(false);
    // A limit this low gives way under the ordinary load of the simulation, without a hit or a
    // rope.
    BoneOf(robot, HumanBone::Head).Bone().joint()->SetBreakForce(1.0f);
    Seconds(0.5f);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(HealthOf(robot).Dead());  // head shots are on: the head kills
}

TEST_F(RobotDamage, ScaledCharacterStartsWithScaledHealth) {
    DamagableCharacter& health = HealthOf(SpawnRobot({0.0f, 10.0f, 0.0f}, 2.0f));
    // Scale 2 doubles the usual 100. The current health must start at the scaled maximum too, or
    // the normalized value would be 0.5.
    EXPECT_FLOAT_EQ(health.MaxHealth(), 200.0f);
    EXPECT_FLOAT_EQ(health.CurrentHealth(), 200.0f);
    EXPECT_FLOAT_EQ(health.HealthNormalized(), 1.0f);
}

}  // namespace
}  // namespace tether::test
