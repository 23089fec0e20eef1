// The shipped robots' break limits (content/templates/robot_limits.py) and finished rope
// (templates/Rope.json) against what a robot does in play: its own turning, walking and falls
// cost it no limb, a rope to a far post tears off the roped limb, and a rope to a saw drags the
// robot onto the blade.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "game/characters/CharacterDismembering.h"
#include "tests/game/characters/RobotFixture.h"
#include "tests/game/characters/RobotTrials.h"

namespace tether::trials {
// Trials are named in test output.
inline void PrintTo(const Trial& trial, std::ostream* out) { *out << trial.name; }
}  // namespace tether::trials

namespace tether::test {
namespace {

using trials::Action;
using trials::Trial;
using trials::TrialResult;

// robot_limits.py's table, written at build time: {"ropesCountToConfig": [...], "headBoneForce": {...}}.
nlohmann::json ShippedLimits() {
    std::ifstream in(TETHER_ROBOT_LIMITS_JSON);
    return nlohmann::json::parse(in, nullptr, false);
}

std::string Names(const std::vector<HumanBone>& bones) {
    std::string names;
    for (HumanBone bone : bones) names += std::string(HumanBoneName(bone)) + " ";
    return names;
}

class RobotLimits : public RobotFixture {
protected:
    void SetUp() override {
        RobotFixture::SetUp();
        AssetDatabase::ResetMain(Application::ContentPath());
        _limits = ShippedLimits();
        ASSERT_FALSE(_limits.is_discarded()) << TETHER_ROBOT_LIMITS_JSON;
    }
    void TearDown() override {
        RobotFixture::TearDown();
        AssetDatabase::ResetMain(Application::ContentPath());
    }

    // The robot's own dismembering module, or the shipped table put on it as the template would
    // author it; and the template's head limit is the table's.
    void UseShippedLimits(Character& robot) {
        const nlohmann::json& headLimit = _limits["headBoneForce"];
        const BoneBreakConfig head{headLimit["breakForce"].get<float>(), headLimit["breakTorque"].get<float>()};
        EXPECT_EQ(HealthOf(robot).HeadBoneBreakConfig(), head) << "Robot.json is older than robot_limits.py";
        if (robot.Modules().Get<CharacterDismembering>()) return;
        _dismembering.SetObject({{"name", "Dismembering"},
                                 {"components", {{{"type", "CharacterDismembering"},
                                                  {"ropesCountToConfig", _limits["ropesCountToConfig"]}}}}});
        GameObject* object = Instantiate(_dismembering, &robot.GetTransform());
        ASSERT_NE(object, nullptr);
        robot.RegisterModule(*object->GetComponent<CharacterDismembering>());
    }

    TrialResult Run(const Trial& trial) {
        trials::RobotStage stage(trial.robot);
        EXPECT_TRUE(stage.Ready());
        if (!stage.Ready()) return {};
        return stage.Run(trial, [this](Character& robot) { UseShippedLimits(robot); });
    }

    // Every joint still on the robot has a finite limit: the rope was counted.
    static void ExpectBreakable(Character& robot) {
        const RigController& rig = PhysicsRigOf(robot);
        for (HumanBone type : rig.BoneTypes()) {
            const Bone* bone = nullptr;
            if (rig.TryGetBone(type, bone) && bone->joint() && type != HumanBone::Hips) {
                EXPECT_TRUE(std::isfinite(bone->joint()->GetBreakForce())) << HumanBoneName(type);
            }
        }
    }

private:
    nlohmann::json _limits;
    Template _dismembering;
};

class RobotKeepsItsLimbs : public RobotLimits, public ::testing::WithParamInterface<Trial> {};

TEST_P(RobotKeepsItsLimbs, ThroughItsOwnMotionWithAFinishedRopeOnIt) {
    const Trial& trial = GetParam();
    const TrialResult result = Run(trial);
    ASSERT_NE(result.robot, nullptr);
    ExpectBreakable(*result.robot);

    // It did what the trial says.
    switch (trial.action) {
        case Action::Turn: EXPECT_GT(result.hipsSpin, 3.0f); break;
        case Action::Walk: EXPECT_GT(result.travelled, 2.0f); break;
        case Action::KinematicWalk:
            EXPECT_TRUE(result.robot->Ragdoll()->PhysicsEnabled()) << "the rope made it a ragdoll";
            EXPECT_GT(result.travelled, 1.0f);
            break;
        case Action::Push: EXPECT_LT(result.lowestHead, 0.6f + trial.ledge * 0.5f) << "it fell"; break;
        default: break;
    }
    if (trial.ledge > 0.0f) {
        EXPECT_LT(result.lowestHead, trial.ledge) << "it came off the ledge";
    }

    EXPECT_TRUE(result.broken.empty()) << "lost " << Names(result.broken);
    EXPECT_EQ(result.healthLost, 0.0f);
}

// Every trial on the standard robot; the heavy one, taller than the ledges' trials assume,
// on the floor.
std::vector<Trial> SelfMotion() {
    std::vector<Trial> all = trials::AlsoOnTheHeavyRobot(trials::SelfMotionTrials());
    std::erase_if(all, [](const Trial& t) { return t.robot != Trial{}.robot && t.ledge > 0.0f; });
    return all;
}

INSTANTIATE_TEST_SUITE_P(Trials, RobotKeepsItsLimbs, ::testing::ValuesIn(SelfMotion()),
                         [](const ::testing::TestParamInfo<Trial>& trial) { return trial.param.name; });

// What a rope from a far post may take: the roped bone first, then only what hangs below it.
struct Tear {
    Trial trial;
    std::vector<HumanBone> limb;
};
void PrintTo(const Tear& tear, std::ostream* out) { *out << tear.trial.name; }

std::vector<Tear> Tears() {
    std::vector<Tear> tears;
    for (const Trial& trial : trials::AlsoOnTheHeavyRobot(trials::PullTrials())) {
        if (trial.action != Action::Pull) continue;
        // The heavy robot's knee holds 1.35 times as much, about what the rope puts on it from
        // 10 m: whether its leg comes off there is a toss-up, so it is not asked for.
        if (trial.robot != Trial{}.robot && trial.ropeOn == HumanBone::LeftLowerLeg) continue;
        std::vector<HumanBone> limb{trial.ropeOn};
        switch (trial.ropeOn) {
            case HumanBone::LeftLowerArm: limb.push_back(HumanBone::LeftHand); break;
            case HumanBone::RightLowerArm: limb.push_back(HumanBone::RightHand); break;
            case HumanBone::LeftLowerLeg: limb.insert(limb.end(), {HumanBone::LeftFoot, HumanBone::LeftToes}); break;
            default: break;
        }
        tears.push_back({trial, limb});
    }
    return tears;
}

class RopeToAFarPost : public RobotLimits, public ::testing::WithParamInterface<Tear> {};

TEST_P(RopeToAFarPost, TearsOffTheRopedLimbAndCostsItsShare) {
    const Tear& tear = GetParam();
    const TrialResult result = Run(tear.trial);
    ASSERT_NE(result.robot, nullptr);
    ASSERT_FALSE(result.broken.empty()) << "the limb held";
    EXPECT_EQ(result.broken.front(), tear.trial.ropeOn) << "lost " << Names(result.broken);
    for (HumanBone bone : result.broken) {
        EXPECT_NE(std::find(tear.limb.begin(), tear.limb.end(), bone), tear.limb.end()) << "lost " << Names(result.broken);
    }
    // A limb costs one bone's share a bone; the head, with head shots on, the robot's life.
    DamagableCharacter& health = HealthOf(*result.robot);
    if (tear.trial.ropeOn == HumanBone::Head) {
        EXPECT_TRUE(health.Dead());
    } else {
        EXPECT_NEAR(result.healthLost, health.OneBoneHPWeight() * float(result.broken.size()), 1e-3f);
        EXPECT_FALSE(health.Dead());
    }
}

INSTANTIATE_TEST_SUITE_P(Trials, RopeToAFarPost, ::testing::ValuesIn(Tears()),
                         [](const ::testing::TestParamInfo<Tear>& tear) { return tear.param.trial.name; });

// Standing still as a walker, the robot is tied by the chest to a saw 6 m away: the rope makes
// it a ragdoll and drags it onto the blade, which kills it within the trial's 4 s. (It may lose
// its head on the blade's edge on the way in.)
TEST_F(RobotLimits, RopeToASawDragsTheRobotOntoTheBladeAndKillsIt) {
    const auto trials = trials::PullTrials();
    const auto saw = std::find_if(trials.begin(), trials.end(), [](const Trial& t) { return t.action == Action::Saw; });
    ASSERT_NE(saw, trials.end());
    // The heavy robot, with its health scaled up with its size, is given longer.
    Trial heavy = trials::OnRobot({*saw}, "RobotHeavy").front();
    heavy.seconds = 7.0f;
    for (const Trial& trial : {*saw, heavy}) {
        SCOPED_TRACE(trial.name);
        ASSERT_TRUE(trial.walker);
        const TrialResult result = Run(trial);
        ASSERT_NE(result.robot, nullptr);
        EXPECT_TRUE(result.robot->Ragdoll()->PhysicsEnabled()) << "the rope made it a ragdoll";
        EXPECT_GT(result.travelled, 3.0f);
        EXPECT_LT(result.endFromAnchor, 1.5f * result.robot->GetTransform().GetLossyScale().x) << "it did not reach the blade";
        EXPECT_GT(result.healthLost, 0.0f);
        EXPECT_TRUE(HealthOf(*result.robot).Dead()) << "lost " << result.healthLost << " of " << HealthOf(*result.robot).MaxHealth();
    }
}

}  // namespace
}  // namespace tether::test
