// The shipped robot's break limits (content/templates/robot_limits.py) against what the robot
// does in play with a finished rope on it: its own turning, walking and falls cost it no limb,
// and a rope that pulls harder than a limb's limit tears that limb off and costs its share.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <ostream>
#include <string>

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
        trials::RobotStage stage;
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

    std::string lost;
    for (HumanBone bone : result.broken) lost += std::string(HumanBoneName(bone)) + " ";
    EXPECT_TRUE(result.broken.empty()) << "lost " << lost;
    EXPECT_EQ(result.healthLost, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Trials, RobotKeepsItsLimbs, ::testing::ValuesIn(trials::SelfMotionTrials()),
                         [](const ::testing::TestParamInfo<Trial>& trial) { return trial.param.name; });

// The finished rope pulls about 18 N per metre of its ends' distance: 187 N on the forearm with a
// post 8 m away, far below the arm's limit (see robot_limits.py). With the post 60 m away it
// pulls over a thousand, beyond it: the roped forearm comes off, and the hand below it, each
// one bone's share of the health.
TEST_F(RobotLimits, RopePullingHarderThanTheArmsLimitTearsTheArmOffAndCostsItsShare) {
    const TrialResult result = Run({"FarPost", Action::Pull, HumanBone::LeftLowerArm, {60.0f, 1.0f, 0.0f}, 0.0f, 0.0f, 3.0f});
    ASSERT_NE(result.robot, nullptr);
    ASSERT_FALSE(result.broken.empty());
    EXPECT_EQ(result.broken.front(), HumanBone::LeftLowerArm);
    for (HumanBone bone : result.broken) {
        EXPECT_TRUE(bone == HumanBone::LeftLowerArm || bone == HumanBone::LeftHand) << HumanBoneName(bone);
    }
    EXPECT_NEAR(result.healthLost, HealthOf(*result.robot).OneBoneHPWeight() * float(result.broken.size()), 1e-3f);
}

}  // namespace
}  // namespace tether::test
