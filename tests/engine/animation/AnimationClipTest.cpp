/*
 * Checks the clip layer on its own, without an Animator: the numbering and names of the humanoid
 * bones, and how a clip turns keys into a pose. The clip tests add keys, start from RestPose, call
 * Sample for a given time and read single bones back. They fix how time outside the key range is
 * treated with and without looping, and how keys and events decide the length.
 */
#include <gtest/gtest.h>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/HumanBone.h"
#include "tests/engine/animation/RigFixture.h"

namespace tether::test {
namespace {

TEST(HumanBoneTest, StandardOrderAndNames) {
    EXPECT_EQ(kHumanBoneCount, 55);
    EXPECT_EQ(static_cast<int>(HumanBone::Head), 10);
    EXPECT_EQ(static_cast<int>(HumanBone::Jaw), 23);
    EXPECT_EQ(static_cast<int>(HumanBone::LeftThumbProximal), 24);
    EXPECT_EQ(static_cast<int>(HumanBone::RightLittleDistal), 53);
    EXPECT_EQ(static_cast<int>(HumanBone::UpperChest), 54);
    // The lookup returns an optional, so a name that is not found compares unequal to the bone and
    // fails too.
    for (int i = 0; i < kHumanBoneCount; ++i) {
        const auto bone = static_cast<HumanBone>(i);
        EXPECT_EQ(HumanBoneFromName(HumanBoneName(bone)), bone) << i;
    }
    EXPECT_EQ(HumanBoneName(HumanBone::LastBone), "");
    EXPECT_FALSE(HumanBoneFromName("Tail").has_value());
}

HumanPose RestPose() {
    HumanPose pose;
    // No clip here has a key at 7, so a position that Sample should have left alone shows at once
    // if it was written.
    pose.positions.fill(Vector3(7.0f));
    pose.rotations.fill(kQuaternionIdentity);
    return pose;
}

TEST(AnimationClipTest, SamplesRotationsAndPositionsBetweenKeys) {
    AnimationClip clip;
    // Added out of order: the clip keeps its keys sorted.
    clip.AddRotationKey(HumanBone::Spine, 2.0f, Yaw(90.0f));
    clip.AddRotationKey(HumanBone::Spine, 0.0f, Yaw(0.0f));
    // The yaw rises 80 degrees in the first second and 10 in the next, so 1.5 must give 80 + 5 =
    // 85. A single blend from first to last key would give 67.5.
    clip.AddRotationKey(HumanBone::Spine, 1.0f, Yaw(80.0f));
    clip.AddPositionKey(HumanBone::Hips, 0.0f, {0, 1, 0});
    clip.AddPositionKey(HumanBone::Hips, 2.0f, {2, 1, 0});

    struct Case {
        float time;
        float spineYaw;
        float hipsX;
    };
    const Case cases[] = {
        {-1.0f, 0.0f, 0.0f},   // before the first key: held
        {0.0f, 0.0f, 0.0f},
        {0.25f, 20.0f, 0.25f},  // a quarter of the way from 0 to 80 degrees
        {0.5f, 40.0f, 0.5f},
        {1.0f, 80.0f, 1.0f},   // on a key
        {1.5f, 85.0f, 1.5f},
        {2.0f, 90.0f, 2.0f},
        {5.0f, 90.0f, 2.0f},   // after the last key of a clip that does not loop: held
    };
    for (const Case& c : cases) {
        HumanPose pose = RestPose();
        clip.Sample(c.time, pose);
        EXPECT_NEAR(DegreesBetween(pose.rotations[int(HumanBone::Spine)], kQuaternionIdentity), c.spineYaw, 1e-3f)
            << "t=" << c.time;
        EXPECT_NEAR(pose.positions[int(HumanBone::Hips)].x, c.hipsX, 1e-5f) << "t=" << c.time;
        // Bones the clip does not animate keep the pose they had.
        EXPECT_EQ(pose.positions[int(HumanBone::Spine)], Vector3(7.0f));
        EXPECT_EQ(pose.rotations[int(HumanBone::Head)], kQuaternionIdentity);
    }
    EXPECT_FLOAT_EQ(clip.Length(), 2.0f);
    EXPECT_EQ(clip.RotationMask(), HumanBoneBit(HumanBone::Spine));
    EXPECT_EQ(clip.PositionMask(), HumanBoneBit(HumanBone::Hips));
}

// The keys lie 20 degrees apart through 180 and 340 apart through 0, and plain averaging of the
// two angles would land on 0.
TEST(AnimationClipTest, RotationsTakeTheShorterArc) {
    AnimationClip clip;
    clip.AddRotationKey(HumanBone::Head, 0.0f, Yaw(170.0f));
    clip.AddRotationKey(HumanBone::Head, 1.0f, Yaw(-170.0f));
    HumanPose pose = RestPose();
    clip.Sample(0.5f, pose);
    // Through 180, not back through 0.
    EXPECT_NEAR(DegreesBetween(pose.rotations[int(HumanBone::Head)], Yaw(180.0f)), 0.0f, 1e-2f);
}

TEST(AnimationClipTest, LoopingClipWrapsTime) {
    AnimationClip clip;
    clip.AddRotationKey(HumanBone::Spine, 0.0f, Yaw(0.0f));
    clip.AddRotationKey(HumanBone::Spine, 2.0f, Yaw(60.0f));
    clip.SetLength(2.0f);
    clip.SetLooping(true);
    // Whole lengths are taken off or added until the time falls in the clip: 7.0 becomes 1.0, half
    // of 60 degrees, and -0.5 becomes 1.5, which is 45. At 4.0 the time is 0 again, not the end
    // key's 60.
    const std::pair<float, float> cases[] = {{2.5f, 15.0f}, {4.0f, 0.0f}, {7.0f, 30.0f}, {-0.5f, 45.0f}};
    for (auto [time, yaw] : cases) {
        HumanPose pose = RestPose();
        clip.Sample(time, pose);
        EXPECT_NEAR(DegreesBetween(pose.rotations[int(HumanBone::Spine)], kQuaternionIdentity), yaw, 1e-3f)
            << "t=" << time;
    }
}

TEST(AnimationClipTest, LengthAndEventsAfterPrepare) {
    AnimationClip clip;
    clip.AddRotationKey(HumanBone::Spine, 0.5f, Yaw(0.0f));
    AnimationEvent late;
    late.time = 1.5f;
    late.function = "Late";
    AnimationEvent early;
    early.time = 0.25f;
    early.function = "Early";
    clip.AddEvent(late);
    clip.AddEvent(early);
    ASSERT_EQ(clip.Events().size(), 2u);
    EXPECT_EQ(clip.Events()[0].function, "Early");  // sorted by time
    EXPECT_EQ(clip.Events()[0].functionHash, AnimationHash("Early"));
    EXPECT_FLOAT_EQ(clip.Length(), 1.5f);  // the last event reaches past the last key
    // A length set by hand replaces the one derived from keys and events, here 1.5.
    clip.SetLength(3.0f);
    EXPECT_FLOAT_EQ(clip.Length(), 3.0f);
}

}  // namespace
}  // namespace tether::test
