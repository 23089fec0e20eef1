/*
 * Checks the plain settings types of the rig without an engine: which drive a bone gets, how break
 * limits blend and how unset solver values are filled.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/characters/BoneBreakConfig.h"
#include "game/characters/RigDriveConfig.h"
#include "game/characters/SolverSettings.h"

namespace tether {
namespace {

TEST(RigConfig, FirstOverrideHoldingTheBoneWinsAndEmptyListsNeverApply) {
    const JointDriveConfig a{1.0f, 2.0f, 3.0f}, b{4.0f, 5.0f, 6.0f}, fallback{7.0f, 8.0f, 9.0f};
    // Head is in two lists and must get a from the earlier one. Hips is in none, so getting the
    // fallback shows that the leading override, which names no bones, is skipped.
    RigDriveConfig config(fallback, {RigDriveConfig::Override::Default(b),
                                     {{HumanBone::Head, HumanBone::Neck}, a},
                                     {{HumanBone::Head}, b}});
    EXPECT_EQ(config.GetConfigForBone(HumanBone::Head), a);
    EXPECT_EQ(config.GetConfigForBone(HumanBone::Neck), a);
    EXPECT_EQ(config.GetConfigForBone(HumanBone::Hips), fallback);
    // Set after construction, so the factor has to be applied at lookup.
    config.multiplier = 2.0f;
    EXPECT_EQ(config.GetConfigForBone(HumanBone::Head), a * 2.0f);
}

TEST(RigConfig, ConstructedDrivesAndZero) {
    EXPECT_EQ(RigDriveConfig::Default().GetConfigForBone(HumanBone::Chest), JointDriveConfig::Default());
    EXPECT_EQ(RigDriveConfig::Default().Overrides().size(), 1u);
    EXPECT_EQ(RigDriveConfig::Zero().GetConfigForBone(HumanBone::Chest), JointDriveConfig::Zero());
    EXPECT_TRUE(RigDriveConfig::Zero().Overrides().empty());
    const JointDrive drive = JointDriveConfig::Default();
    EXPECT_EQ(drive.maximumForce, std::numeric_limits<float>::max());
}

// Halfway gives 100 + 0.5 * 200 = 200 and 10 + 0.5 * 20 = 20. Unclamped, t = 2 would give 500 and
// 50 instead of b.
TEST(BoneBreakConfig, LerpClampsItsParameter) {
    const BoneBreakConfig a{100.0f, 10.0f}, b{300.0f, 30.0f};
    struct Case {
        float t;
        BoneBreakConfig expected;
    };
    for (const Case& c : {Case{-1.0f, a}, Case{0.5f, {200.0f, 20.0f}}, Case{2.0f, b}})
        EXPECT_EQ(BoneBreakConfig::Lerp(a, b, c.t), c.expected) << c.t;
}

// The 7 must survive, while 0.0005 counts as unset although it is not exactly zero.
TEST(SolverSettings, ValidateReplacesZeroesByTheEngineDefaults) {
    SolverSettings settings{0, 7, 0.0005f};
    settings.Validate();
    EXPECT_GT(settings.solverIterations, 0);
    EXPECT_EQ(settings.velocitySolverIterations, 7);
    EXPECT_GT(settings.maxAngularSpeed, 0.001f);
}

}  // namespace
}  // namespace tether
