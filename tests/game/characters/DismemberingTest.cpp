// Break limits chosen by the ropes on an enemy, and a limb torn off by a rope.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/physics/ConfigurableJoint.h"
#include "game/characters/CharacterDismembering.h"
#include "tests/game/characters/RopedRobotFixture.h"

namespace tether::test {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

BoneBreakConfig LimitsOf(const Bone& bone) {
    const ConfigurableJoint& joint = *bone.joint();
    return {joint.GetBreakForce(), joint.GetBreakTorque()};
}

class Dismembering : public RopedRobotFixture {
protected:
    // The shipped robot's own module, with the array a module is constructed with in place of
    // the template's authored table (content/templates/robot_limits.py, tested with the trials).
    static CharacterDismembering& WithConstructedArray(Character& robot) {
        CharacterDismembering& module = *robot.Modules().Get<CharacterDismembering>();
        module.SetRopesCountToConfig(CharacterDismembering().RopesCountToConfig());
        return module;
    }

    // A rope on the bone that counts as finished (unless `finite` is false) but holds without
    // pulling: what these tests look at is the limits chosen, not what a pull does to them.
    std::shared_ptr<const Connection> Hold(Character& robot, HumanBone bone, bool finite = true,
                                           const Vector3& post = Vector3(0.0f, 1.0f, 6.0f)) {
        Rope& rope = TakeRope();
        rope.SetAttractionEnabled(false);
        return rope.MakeConnection(BonePoint(robot, bone), Post(post), finite);
    }

    // Every jointed bone of the physics rig with the limits the module set at the last step.
    static std::vector<std::pair<HumanBone, BoneBreakConfig>> Limits(Character& robot) {
        std::vector<std::pair<HumanBone, BoneBreakConfig>> out;
        const RigController& rig = PhysicsRigOf(robot);
        for (HumanBone type : rig.BoneTypes()) {
            const Bone* bone = nullptr;
            if (rig.TryGetBone(type, bone) && bone->joint()) out.emplace_back(type, LimitsOf(*bone));
        }
        return out;
    }
    // Every joint has `expected`, except the head which has `head`.
    static void ExpectLimits(Character& robot, const BoneBreakConfig& expected, const BoneBreakConfig& head,
                             const std::string& what) {
        const auto limits = Limits(robot);
        ASSERT_FALSE(limits.empty());
        bool sawHead = false;
        for (const auto& [type, config] : limits) {
            sawHead = sawHead || type == HumanBone::Head;
            const BoneBreakConfig& want = type == HumanBone::Head ? head : expected;
            EXPECT_EQ(config, want) << what << ": " << HumanBoneName(type) << " " << config.breakForce << "/"
                                    << config.breakTorque;
        }
        EXPECT_TRUE(sawHead) << what;
    }
};

TEST_F(Dismembering, ConstructedArrayIsUnbreakableUntilTheFirstFinishedRope) {
    Character& robot = SpawnRobot();
    WithConstructedArray(robot);
    Frames(1);
    ExpectLimits(robot, BoneBreakConfig::Infinity(), BoneBreakConfig::Infinity(), "free");

    // Still running from the gun: not a finished rope.
    const auto fromGun = Hold(robot, HumanBone::Chest, false);
    Frames(1);
    ExpectLimits(robot, BoneBreakConfig::Infinity(), BoneBreakConfig::Infinity(), "rope from the gun");

    Hold(robot, HumanBone::Hips);
    Frames(1);
    ExpectLimits(robot, BoneBreakConfig::Default(), BoneBreakConfig::Default(), "one finished rope");
}

TEST_F(Dismembering, RopeCountPicksItsEntryAndTheLastServesEveryCountBeyond) {
    Character& robot = SpawnRobot();
    CharacterDismembering& module = WithConstructedArray(robot);
    const BoneBreakConfig one{1e6f, 5e5f}, two{2e6f, 1e6f};
    module.SetRopesCountToConfig({RigDismemberingConfig::Infinity(), RigDismemberingConfig(one, {}),
                                  RigDismemberingConfig(two, {})});
    struct Case {
        int ropes;
        BoneBreakConfig expected;
    };
    const HumanBone tiedTo[] = {HumanBone::Hips, HumanBone::Chest, HumanBone::Spine, HumanBone::LeftUpperLeg,
                                HumanBone::RightUpperLeg};
    int tied = 0;
    for (const Case& c : {Case{0, BoneBreakConfig::Infinity()}, Case{1, one}, Case{2, two}, Case{5, two}}) {
        while (tied < c.ropes) Hold(robot, tiedTo[tied++]);
        Frames(1);
        ExpectLimits(robot, c.expected, c.expected, std::to_string(c.ropes) + " ropes");
    }
}

TEST_F(Dismembering, RopeOnTwoBonesOfTheEnemyCountsTwice) {
    Character& robot = SpawnRobot();
    CharacterDismembering& module = WithConstructedArray(robot);
    const BoneBreakConfig one{1e6f, 5e5f}, two{2e6f, 1e6f};
    module.SetRopesCountToConfig({RigDismemberingConfig::Infinity(), RigDismemberingConfig(one, {}),
                                  RigDismemberingConfig(two, {})});
    TakeRope().MakeConnection(BonePoint(robot, HumanBone::Hips), BonePoint(robot, HumanBone::Chest), true);
    Frames(1);
    ExpectLimits(robot, two, two, "one rope, two bones");
}

TEST_F(Dismembering, RopeOnTheHeadUsesTheHeadLimitOnlyWithHeadShots) {
    Character& robot = SpawnRobot();
    WithConstructedArray(robot);
    DamagableCharacter& health = HealthOf(robot);
    const BoneBreakConfig head = health.HeadBoneBreakConfig();
    ASSERT_NE(head, BoneBreakConfig::Default());

    // A finished rope elsewhere: the head keeps the entry's own value.
    Hold(robot, HumanBone::Chest);
    Frames(1);
    ExpectLimits(robot, BoneBreakConfig::Default(), BoneBreakConfig::Default(), "rope on the chest");

    Hold(robot, HumanBone::Head);
    Frames(1);
    ExpectLimits(robot, BoneBreakConfig::Default(), head, "rope on the head");

    health.SetHeadShotEnabled(false);
    Frames(1);
    ExpectLimits(robot, BoneBreakConfig::Default(), BoneBreakConfig::Default(), "head shots disabled");
}

TEST_F(Dismembering, ScaledCharacterHasScaledLimitsOnEveryJoint) {
    Character& robot = SpawnRobot(Vector3(0.0f), 2.0f);
    WithConstructedArray(robot);
    const BoneBreakConfig head = HealthOf(robot).HeadBoneBreakConfig();
    Hold(robot, HumanBone::Head);
    Frames(1);
    ExpectLimits(robot, {1000.0f, 500.0f}, {head.breakForce * 2.0f, head.breakTorque * 2.0f}, "scale 2");
}

TEST_F(Dismembering, AuthoredArrayWithPerBoneOverridesIsRead) {
    Template authored;
    authored.SetObject(nlohmann::json::parse(R"({
        "name": "dismembering",
        "components": [{"type": "CharacterDismembering", "ropesCountToConfig": [
            {"defaultConfig": {"breakForce": 9000, "breakTorque": 8000}},
            {"defaultConfig": {"breakForce": 4000, "breakTorque": 2000},
             "overrides": [{"forBones": ["LeftLowerArm", "RightLowerArm"],
                            "config": {"breakForce": 1500, "breakTorque": 700}}]}
        ]}]})"));
    Character& robot = SpawnRobot();
    GameObject* object = Instantiate(authored, &robot.GetTransform());
    ASSERT_NE(object, nullptr);
    auto* module = object->GetComponent<CharacterDismembering>();
    ASSERT_NE(module, nullptr);
    robot.RegisterModule(*module);
    ASSERT_EQ(module->RopesCountToConfig().size(), 2u);
    Frames(1);
    ExpectLimits(robot, {9000.0f, 8000.0f}, {9000.0f, 8000.0f}, "free");

    Hold(robot, HumanBone::Hips);
    Frames(1);
    const BoneBreakConfig forearm{1500.0f, 700.0f}, rest{4000.0f, 2000.0f};
    for (const auto& [type, config] : Limits(robot)) {
        const bool isForearm = type == HumanBone::LeftLowerArm || type == HumanBone::RightLowerArm;
        EXPECT_EQ(config, isForearm ? forearm : rest) << HumanBoneName(type);
    }
}

TEST_F(Dismembering, EmptyConfigArrayIsRefused) {
    Character& robot = SpawnRobot();
    CharacterDismembering& module = WithConstructedArray(robot);
    EXPECT_THROW(module.SetRopesCountToConfig({}), std::invalid_argument);
    EXPECT_EQ(module.RopesCountToConfig().size(), 3u);

    Template authored;
    authored.SetObject(nlohmann::json::parse(
        R"({"name": "dismembering", "components": [{"type": "CharacterDismembering", "ropesCountToConfig": []}]})"));
    GameObject* object = Instantiate(authored, &robot.GetTransform());
    ASSERT_NE(object, nullptr);
    EXPECT_THROW(robot.RegisterModule(*object->GetComponent<CharacterDismembering>()), std::invalid_argument);
}

TEST_F(Dismembering, SlackRopeLeavesTheLimbOn) {
    Character& robot = SpawnRobot();
    WithConstructedArray(robot);
    BoneComponent& arm = BoneOf(robot, HumanBone::LeftLowerArm);
    // A finished rope that holds without pulling: far below the elbow's limit.
    Hold(robot, HumanBone::LeftLowerArm, true, Vector3(3.0f, 1.0f, 0.0f));
    Seconds(4.0f);
    EXPECT_FALSE(arm.Breaked());
    EXPECT_FLOAT_EQ(HealthOf(robot).CurrentHealth(), HealthOf(robot).MaxHealth());
}

// With the robot's own limits (content/templates/robot_limits.py).
TEST_F(Dismembering, RopePullingALimbHardTearsItOffAndCostsItsShare) {
    Character& robot = SpawnRobot();
    DamagableCharacter& health = HealthOf(robot);
    BoneComponent& arm = BoneOf(robot, HumanBone::LeftLowerArm);
    std::vector<HumanBone> dismembered;
    health.BoneDismembered().Subscribe([&](BoneComponent& c) { dismembered.push_back(c.Bone().boneType()); });

    // A post 8 m off: the stretched rope pulls harder than the elbow holds.
    Tie(robot, HumanBone::LeftLowerArm, true, Vector3(8.0f, 1.0f, 0.0f));
    Seconds(4.0f);

    ASSERT_TRUE(arm.Breaked());
    ASSERT_FALSE(dismembered.empty());
    EXPECT_EQ(dismembered.front(), HumanBone::LeftLowerArm);
    BoneComponent* stillThere = nullptr;
    EXPECT_FALSE(PhysicsRigOf(robot).TryGetBoneComponent(HumanBone::LeftLowerArm, stillThere));
    // Only this arm came off: its bone and the chain below it, each one share.
    for (HumanBone b : dismembered)
        EXPECT_TRUE(b == HumanBone::LeftLowerArm || b == HumanBone::LeftHand) << HumanBoneName(b);
    EXPECT_NEAR(health.CurrentHealth(), health.MaxHealth() - health.OneBoneHPWeight() * float(dismembered.size()),
                1e-3f);
    EXPECT_FALSE(health.Dead());
    // The severed limb no longer reaches the character.
    EXPECT_EQ(arm.GetDamagable(), nullptr);
}

TEST_F(Dismembering, RopeOnALimbThatCameOffWithItsChainIsNeverReadAfterItGoes) {
    Character& robot = SpawnRobot();
    WithConstructedArray(robot);
    DamagableCharacter& health = HealthOf(robot);
    BoneComponent& forearm = BoneOf(robot, HumanBone::LeftLowerArm);

    // The upper arm breaks and takes the forearm along: the forearm is off too.
    BoneOf(robot, HumanBone::LeftUpperArm).OnJointBreak(600.0f);
    EXPECT_TRUE(forearm.Breaked());
    EXPECT_EQ(forearm.GetDamagable(), nullptr);

    // A rope tied to the severed forearm is the limb's business, not the robot's.
    const auto connection = TakeRope().MakeConnection(
        ConnectionPoint::Dynamic(*forearm.Bone().rigidbody(), forearm.Bone().rigidbody()->GetPosition(), kVector3Up),
        Post(Vector3(3.0f, 1.0f, 0.0f)), true);
    std::vector<IRope*> listed;
    health.EnumerateConnectedRopes(listed);
    EXPECT_TRUE(listed.empty());

    // Later the forearm's own joint gives, and the rope is destroyed for real, as when its pool
    // is full; the module keeps choosing limits every step.
    forearm.Bone().joint()->SetBreakForce(1.0f);
    Frames(2);
    ASSERT_EQ(forearm.Bone().joint(), nullptr) << "the forearm's own joint did not break";
    Engine::Current().Destroy(connection->pointA().rope->GetGameObject());
    Frames(5);
    listed.clear();
    health.EnumerateConnectedRopes(listed);
    EXPECT_TRUE(listed.empty());
    EXPECT_FALSE(health.IsRopeConnectedToBone(HumanBone::LeftLowerArm));
}

}  // namespace
}  // namespace tether::test
