// The shipped animation content: every file loads cleanly, and the robot and player-arm
// controllers behave as the game drives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/animation/AnimationEventReceivers.h"
#include "engine/animation/Animator.h"
#include "engine/animation/MultiParentConstraint.h"
#include "engine/animation/TwoBoneIKConstraint.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "tests/engine/animation/RigFixture.h"
#include "tests/support/LogCapture.h"

namespace tether::test {

// Counts the events the shipped clips call.
class ShippedEventLog : public Component {
    TETHER_TYPE(ShippedEventLog, Component)
public:
    int attacks = 0, leftSteps = 0, rightSteps = 0;
    void OnAttack() { ++attacks; }
    void SetLeftLegActive() { ++leftSteps; }
    void SetRightLegActive() { ++rightSteps; }
};
// A clip names its event's function as a string, and Bind ties that string to a method. The
// strings must match the clip files letter for letter; an event without a receiver is logged as a
// warning, which the tests below count as a problem.
TETHER_REGISTER(ShippedEventLog) {
    AnimationEventReceivers::Bind(type, "OnAttack", &ShippedEventLog::OnAttack);
    AnimationEventReceivers::Bind(type, "SetLeftLegActive", &ShippedEventLog::SetLeftLegActive);
    AnimationEventReceivers::Bind(type, "SetRightLegActive", &ShippedEventLog::SetRightLegActive);
}

namespace {

// Gives each test its own database over the shipped content and a log capture. Figure builds the
// object tree with its animator, and the tests then set parameters and step time with Frames.
class AnimationContentTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        database = std::make_unique<AssetDatabase>(Application::ContentPath());
    }
    // The base class goes first because the figures' animators were given pointers to assets the
    // database loaded.
    void TearDown() override {
        EngineTest::TearDown();
        database.reset();
    }

    // A figure with one object per rig path, and an animator playing `controller` on it.
    Animator& Figure(const char* rigPath, const char* controllerPath) {
        auto* rig = database->Load<HumanRig>(rigPath);
        auto* controller = database->Load<AnimatorController>(controllerPath);
        // An ASSERT would need a void function, so this only records the failure and the code goes
        // on; that is why rig is tested again below.
        EXPECT_TRUE(rig && controller);
        GameObject& root = GameObject::Create("Figure");
        if (rig)
            for (const auto& m : rig->Bones()) {
                Transform* parent = &root.GetTransform();
                std::string_view rest = m.path;
                // Takes one name off the path per turn. For "Hips/Spine" the first turn has name
                // Hips and rest Spine; the second finds no slash, takes Spine whole and empties
                // rest, which ends the loop.
                while (!rest.empty()) {
                    const auto slash = rest.find('/');
                    const std::string name(rest.substr(0, slash));
                    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
                    Transform* next = parent->Find(name);
                    // Bones whose paths share a beginning share the objects for it, so Hips is
                    // created once however many bones lie under it.
                    if (!next) {
                        next = &GameObject::Create(name).GetTransform();
                        next->SetParent(parent, false);
                    }
                    parent = next;
                }
            }
        events = &root.AddComponent<ShippedEventLog>();
        Animator& animator = root.AddComponent<Animator>();
        animator.SetRig(rig);
        animator.SetController(controller);
        return animator;
    }

    std::unique_ptr<AssetDatabase> database;
    // Constructed with the fixture, before SetUp runs, so it also hears warnings given while the
    // database is opened.
    LogCapture problems{LogLevel::Warning};
    ShippedEventLog* events = nullptr;
};

TEST_F(AnimationContentTest, EveryFileLoadsWithoutProblems) {
    // A lower bound, so added files do not break the test, while a folder that is missing or half
    // empty does.
    EXPECT_GE(database->Preload("animation"), 14u);
    EXPECT_TRUE(problems.Empty()) << problems.All();
    for (const char* path : {"animation/robot/Robot.controller.json", "animation/player/PlayerArm.controller.json"}) {
        auto* controller = database->Load<AnimatorController>(path);
        ASSERT_TRUE(controller) << path;
        for (const auto& s : controller->States()) {
            ASSERT_TRUE(s.clip) << path << ": " << s.name;
            EXPECT_GT(s.clip->Length(), 0.0f) << path << ": " << s.name;
            // A destination is a state name in the file; an index below zero means it matched no
            // state.
            for (const auto& t : s.transitions) EXPECT_GE(t.destinationIndex, 0) << s.name << " -> " << t.destination;
        }
    }
    // The hit of both attacks is authored.
    for (const char* side : {"Left", "Right"}) {
        auto* attack = database->Load<AnimationClip>(std::string("animation/robot/Attack") + side + ".clip.json");
        ASSERT_TRUE(attack);
        EXPECT_FALSE(attack->IsLooping());
        // Exactly one hit per swing is what lets the robot test below expect two attacks after one
        // left and one right.
        ASSERT_EQ(attack->Events().size(), 1u);
        EXPECT_EQ(attack->Events()[0].function, "OnAttack");
    }
}

TEST_F(AnimationContentTest, RobotWalksAttacksWithEitherArmAndDies) {
    Animator& robot = Figure("animation/robot/Robot.rig.json", "animation/robot/Robot.controller.json");
    EXPECT_NE(robot.GetBoneTransform(HumanBone::Head), nullptr);
    Frames(10);
    EXPECT_TRUE(robot.GetCurrentStateInfo().IsName("Idle"));

    robot.SetBool("IsMoving", true);
    Frames(150);  // 2.5 s of walking: two steps a cycle
    EXPECT_TRUE(robot.GetCurrentStateInfo().IsName("Walk"));
    EXPECT_GE(events->leftSteps, 2);
    EXPECT_GE(events->rightSteps, 2);

    for (bool left : {true, false}) {
        // Set before the trigger, since the transition that the trigger fires also depends on this
        // bool to pick the arm.
        robot.SetBool("LeftArm", left);
        robot.SetTrigger("Attack");
        // The current state stays the source until a blend ends, so ten frames, a sixth of a
        // second, must cover the whole blend into the attack.
        Frames(10);
        EXPECT_TRUE(robot.GetCurrentStateInfo().IsName(left ? "AttackLeft" : "AttackRight"));
        Frames(60);  // the attack plays out and the robot walks on
        EXPECT_TRUE(robot.GetCurrentStateInfo().IsName("Walk"));
    }
    EXPECT_EQ(events->attacks, 2);

    robot.SetBool("Dead", true);
    Frames(90);
    EXPECT_TRUE(robot.GetCurrentStateInfo().IsName("Death"));
    // The count of attacks checked after this must still be 2: the state name alone would miss a
    // short swing that had already ended.
    robot.SetTrigger("Attack");  // the dead do not attack
    Frames(60);
    EXPECT_TRUE(robot.GetCurrentStateInfo().IsName("Death"));
    EXPECT_EQ(events->attacks, 2);
    EXPECT_TRUE(problems.Empty()) << problems.All();
}

TEST_F(AnimationContentTest, PlayerArmShootsWalksAndJumps) {
    Animator& arm = Figure("animation/player/PlayerArm.rig.json", "animation/player/PlayerArm.controller.json");
    Transform* forearm = arm.GetBoneTransform(HumanBone::RightLowerArm);
    ASSERT_NE(forearm, nullptr);
    Frames(10);
    // Read after ten frames, so it is the idle pose as played and not the transform's starting
    // rotation.
    const Quaternion rest = forearm->GetLocalRotation();

    arm.SetTrigger("Shoot");
    Frames(4);  // the recoil kicks the forearm up
    // Four frames may still fall inside the blend, when Shoot is the next state and not yet the
    // current one.
    EXPECT_TRUE(arm.GetCurrentStateInfo().IsName("Shoot") || arm.GetNextStateInfo().IsName("Shoot"));
    EXPECT_GT(DegreesBetween(forearm->GetLocalRotation(), rest), 5.0f);
    Frames(40);
    EXPECT_TRUE(arm.GetCurrentStateInfo().IsName("Idle"));

    arm.SetFloat("Speed", 1.0f);
    Frames(30);
    EXPECT_TRUE(arm.GetCurrentStateInfo().IsName("Walk"));
    arm.SetBool("IsJumping", true);
    Frames(30);
    EXPECT_TRUE(arm.GetCurrentStateInfo().IsName("Jump"));
    arm.SetBool("IsJumping", false);
    arm.SetFloat("Speed", 0.0f);
    Frames(30);
    EXPECT_TRUE(arm.GetCurrentStateInfo().IsName("Idle"));
    EXPECT_TRUE(problems.Empty()) << problems.All();
}

TEST_F(AnimationContentTest, CopiesOfAFigureKeepTheirAnimatorAndConstraints) {
    Animator& original = Figure("animation/robot/Robot.rig.json", "animation/robot/Robot.controller.json");
    original.SetSpeed(1.5f);
    GameObject& figure = original.GetGameObject();
    Transform* hips = original.GetBoneTransform(HumanBone::Hips);
    Transform* upper = original.GetBoneTransform(HumanBone::LeftUpperLeg);
    Transform* lower = original.GetBoneTransform(HumanBone::LeftLowerLeg);
    Transform* foot = original.GetBoneTransform(HumanBone::LeftFoot);
    Transform& target = GameObject::Create("Ground").GetTransform();  // outside the figure
    auto& ik = figure.AddComponent<TwoBoneIKConstraint>();
    ik.SetBones(upper, lower, foot);
    ik.SetTarget(&target);
    ik.SetWeight(0.25f);
    auto& follow = foot->GetGameObject().AddComponent<MultiParentConstraint>();
    follow.SetConstrainedObject(&figure.GetTransform().Find("Hips/Spine")->GetGameObject().GetTransform());
    follow.SetSources({{hips, 0.5f}});

    // References to objects inside the figure must point into the copy, while those to outside
    // objects and to assets stay as they are.
    GameObject& copy = Instantiate(figure);
    auto* animator = copy.GetComponent<Animator>();
    auto* copiedIk = copy.GetComponent<TwoBoneIKConstraint>();
    ASSERT_TRUE(animator && copiedIk);
    EXPECT_EQ(animator->GetController(), original.GetController());  // assets are shared
    EXPECT_EQ(animator->GetRig(), original.GetRig());
    EXPECT_EQ(animator->GetSpeed(), 1.5f);
    EXPECT_EQ(copiedIk->GetTip(), animator->GetBoneTransform(HumanBone::LeftFoot));  // bones are the copy's
    EXPECT_NE(copiedIk->GetTip(), foot);
    EXPECT_EQ(copiedIk->GetTarget(), &target);
    EXPECT_FLOAT_EQ(copiedIk->GetWeight(), 0.25f);
    auto* copiedFollow = animator->GetBoneTransform(HumanBone::LeftFoot)->GetGameObject().GetComponent<MultiParentConstraint>();
    ASSERT_TRUE(copiedFollow);
    ASSERT_EQ(copiedFollow->GetSources().size(), 1u);
    // The source is the hips, given to a component further down the tree, so the remapping has to
    // work upwards too.
    EXPECT_EQ(copiedFollow->GetSources()[0].transform.Get(), animator->GetBoneTransform(HumanBone::Hips));
    EXPECT_EQ(&copiedFollow->GetConstrainedObject(), copy.GetTransform().Find("Hips/Spine"));
    EXPECT_TRUE(problems.Empty()) << problems.All();
}

TEST_F(AnimationContentTest, BrokenClipNamesTheFileAndTheField) {
    const auto folder = std::filesystem::path(Application::PersistentDataPath()) / "animation-content";
    std::filesystem::create_directories(folder / "animation");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before Load reads it. Tail is no bone name, while the Head track is valid.
    std::ofstream(folder / "animation" / "Bad.clip.json") << R"({"type": "AnimationClip", "loop": true,
        "tracks": [{"bone": "Tail", "rotations": [{"time": 0, "value": [0, 90, 0]}]},
                   {"bone": "Head", "rotations": [{"time": 0.5, "value": [0, 90, 0]}]}]})";
    // A second database rooted at the scratch folder, so its paths are relative to that and the
    // shipped content stays out of it.
    AssetDatabase local(folder);
    auto* clip = local.Load<AnimationClip>("animation/Bad.clip.json");
    ASSERT_FALSE(problems.Empty());
    const std::string& first = problems.Lines().front().message;
    EXPECT_NE(first.find("Bad.clip.json"), std::string::npos) << first;
    EXPECT_NE(first.find("tracks[0].bone"), std::string::npos) << first;
    // What could be read still plays; the unreadable track animates nothing.
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->RotationMask(), HumanBoneBit(HumanBone::Head));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tether::test
