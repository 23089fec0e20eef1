/*
 * Runs a two-stage tutorial and an on-screen enemy marker through real components and simulated
 * frames. The tutorial opens with a menu, stops game time until a first rope connection and ends
 * at the second; the marker tracks one bone of a robot. Both fixtures build the tested component
 * on an inactive object, hand it its parts and only then let it wake. In the first half
 * menu->Open() starts the flow, while Connect and Seconds supply connections and passing time. In
 * the second an active level section supplies the target, and the marker's screen rectangle is
 * compared with the projected bone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "components/Menu.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/level/LevelSection.h"
#include "game/services/EnemyAimTutorialStage.h"
#include "game/services/StartTutorial.h"
#include "mvvm/DataModel.h"
#include "mvvm/PropertyMembers.h"
#include "tests/game/characters/RobotFixture.h"
#include "tests/game/player/RopeFixture.h"
#include "tweening/TweenEngines.h"
#include "tweening/TweeningProjectSettings.h"

namespace tether::test {
namespace {

// A tutorial menu with its two stages on a level whose number the model holds; real ropes make
// the connections.
class StartTutorialTest : public RopeTest {
protected:
    void SetUp() override {
        RopeTest::SetUp();
        _tweening.Register();
        TweenEngines::InitRuntimeEngines();
    }

    // The tutorial on the menu's own object (`onMenu`), or on an object of its own.
    void Make(int level, bool onMenu = true) {
        levelNumber.SetValue(level);
        GameObject& menuObject = GameObject::Create("Tutorial");
        menuObject.SetActive(false);
        menu = &menuObject.AddComponent<Menu>();
        stage1 = &GameObject::Create("Stage 1");
        stage2 = &GameObject::Create("Stage 2");
        stage1->GetTransform().SetParent(&menuObject.GetTransform());
        stage2->GetTransform().SetParent(&menuObject.GetTransform());
        GameObject& host = onMenu ? menuObject : GameObject::Create("Tutorial host");
        // Needed for a host of its own, which would otherwise wake in AddComponent, before
        // SetParts has run.
        host.SetActive(false);
        tutorial = &host.AddComponent<StartTutorial>();
        StartTutorial::Parts parts;
        parts.menu = menu;
        parts.stage1 = stage1;
        parts.stage2 = stage2;
        parts.levelNumber = &levelNumber;
        parts.timeStopTweenData.duration = 0.5f;
        // The tween lowers the very time scale it would run on; on scaled time it would slow
        // itself down as it neared 0.
        parts.timeStopTweenData.ignoreTimescale = true;
        tutorial->SetParts(parts);
        // Only a separate host wakes here. On the menu's object the tutorial sleeps until
        // menu->Open().
        if (!onMenu) host.SetActive(true);
    }
    // Each call makes a new pair of boxes, 4 units apart, and ties them with a rope, so calling it
    // twice gives two separate connections.
    void Connect() {
        Rigidbody& a = Box("a", Vector3(-2.0f, 0.0f, 0.0f));
        Rigidbody& b = Box("b", Vector3(2.0f, 0.0f, 0.0f));
        TakeRope().MakeConnection(BoxPoint(a), BoxPoint(b), true);
    }
    // Rounds up to whole frames, so at least the asked time passes: at 60 frames a second 0.55 s
    // is 33 frames. It counts frames, so a stopped time scale does not stretch the wait.
    void Seconds(float seconds) { Frames(static_cast<int>(std::ceil(seconds / Time::FixedFrameTime()))); }
    // Reads the stage's own flag, not the hierarchy's, so a closed menu above it cannot pass for a
    // hidden stage.
    bool Shown(const GameObject* stage) const { return stage->IsActiveSelf(); }

    // Must stay declared before levelNumber, whose initialiser adds a member to it.
    DataModel model;
    IntProperty& levelNumber = model.AddMember<IntProperty>({}, "Level");
    Menu* menu = nullptr;
    GameObject* stage1 = nullptr;
    GameObject* stage2 = nullptr;
    StartTutorial* tutorial = nullptr;

private:
    TweeningProjectSettings _tweening;
};

TEST_F(StartTutorialTest, StageOneFreezesTimeUntilAConnectionAndStageTwoEndsAtTheNext) {
    Make(3);
    // A start other than 1 shows that the tween begins at the current scale.
    Time::SetTimeScale(0.8f);
    menu->Open();
    EXPECT_TRUE(tutorial->Activated());
    EXPECT_TRUE(Shown(stage1));
    EXPECT_FALSE(Shown(stage2));
    Seconds(0.25f);
    // Halfway through the 0.5 s tween: 0.8 * (1 - 0.25 / 0.5) = 0.4. One frame of 30 changes the
    // scale by about 0.027, so the tolerance allows for being one frame off.
    EXPECT_NEAR(Time::TimeScale(), 0.4f, 0.03f) << "from the time scale at the start to 0";
    Seconds(0.3f);
    EXPECT_EQ(Time::TimeScale(), 0.0f);

    Connect();
    EXPECT_TRUE(Shown(stage2));
    EXPECT_FALSE(Shown(stage1));
    // Time returns to 1, not to the 0.8 it had when the menu opened.
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    // Longer than the 0.5 s tween, so a time stop still running, or started anew by stage two,
    // would show.
    Seconds(0.6f);
    EXPECT_EQ(Time::TimeScale(), 1.0f);

    Connect();
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_FALSE(Shown(stage1));
    EXPECT_FALSE(Shown(stage2));
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(StartTutorialTest, ALaterLevelClosesTheMenuAtOnceAndLeavesTimeAlone) {
    // Levels 1, 2 and 3 activate the tutorial in the other tests; 4 is the first number past them.
    Make(4);
    menu->Open();
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_FALSE(tutorial->Activated());
    Seconds(0.6f);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(Shown(stage1));
}

TEST_F(StartTutorialTest, DisablingInStageOneRestoresTimeAndHidesBothStages) {
    Make(1);
    menu->Open();
    Seconds(0.2f);
    // Guards the next check: if time had not begun to slow, finding it at 1 afterwards would prove
    // nothing.
    ASSERT_LT(Time::TimeScale(), 1.0f);
    tutorial->SetEnabled(false);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(Shown(stage1));
    EXPECT_FALSE(Shown(stage2));
    EXPECT_EQ(tutorial->CurrentStage(), nullptr);
    EXPECT_FALSE(tutorial->Activated());
    Seconds(0.6f);
    EXPECT_EQ(Time::TimeScale(), 1.0f) << "the time-stop tween ended with the stage";
    Connect();
    EXPECT_TRUE(menu->IsOpen()) << "no longer listening";
}

// Its time-stop tween reads the tutorial: a tutorial gone must leave no tween behind.
TEST_F(StartTutorialTest, ADestroyedTutorialStopsItsTimeStop) {
    Make(1);
    tutorial->SetActiveStage(stage1, true);  // never enabled: no OnDisable will end it
    Frames(2);
    Destroy(&tutorial->GetGameObject());
    Frames(1);
    // Nothing here resets the scale, so the test takes whatever value the tween had reached and
    // checks that it stays there.
    const float left = Time::TimeScale();
    Seconds(0.6f);
    EXPECT_EQ(Time::TimeScale(), left);
}

// Beside the menu the tutorial stays enabled while the menu is closed.
TEST_F(StartTutorialTest, ConnectionsBeforeActivationChangeNothingAndASecondOpeningCloses) {
    Make(2, false);
    // Neither 0 nor 1, so both a time stop and a restore would be noticed.
    Time::SetTimeScale(0.5f);
    Connect();
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_FALSE(Shown(stage1));
    EXPECT_FALSE(Shown(stage2));
    EXPECT_EQ(Time::TimeScale(), 0.5f);
    // A stage shown from outside does not activate the tutorial either.
    tutorial->SetActiveStage(stage1, false);
    Connect();
    EXPECT_TRUE(Shown(stage1));
    EXPECT_FALSE(Shown(stage2));

    menu->Open();
    ASSERT_TRUE(tutorial->Activated());
    menu->Close();
    // The tutorial activates once: this second opening closes the menu again, yet stage one keeps
    // its own active flag.
    menu->Open();
    EXPECT_FALSE(menu->IsOpen()) << "activated already";
    EXPECT_TRUE(Shown(stage1));
}

// A robot in the active section, seen by a world camera, with the marker on a screen canvas.
class EnemyAimTest : public RobotFixture {
protected:
    void SetUp() override {
        RobotFixture::SetUp();
        Screen::SetSize(720, 1280);
        GameObject& eye = GameObject::Create("World camera");
        eye.GetTransform().SetPosition(Vector3(0.0f, 1.2f, -4.0f));
        camera = &eye.AddComponent<Camera>();

        GameObject& canvasObject = GameObject::Create("Canvas");
        canvasObject.AddComponent<Canvas>();
        canvasObject.AddComponent<RectTransform>();
        GameObject& markerObject = GameObject::Create("Marker");
        markerObject.GetTransform().SetParent(&canvasObject.GetTransform());
        marker = &markerObject.AddComponent<RectTransform>();
        marker->SetSizeDelta(Vector2(40.0f));
        image = &markerObject.AddComponent<Image>();
    }

    // The robot in a section that is made active.
    void PlaceInActiveSection(Character& robot) {
        GameObject& section = GameObject::Create("Section");
        robot.GetTransform().SetParent(&section.GetTransform());
        section.AddComponent<BoxCollider>().SetSize(Vector3(6.0f));
        section.AddComponent<LevelSection>().Activate();
    }
    // The target is chosen by the time this returns, as callers read TargetCharacter without
    // running a frame.
    EnemyAimTutorialStage& MakeStage(HumanBone bone) {
        GameObject& stage = GameObject::Create("Stage");
        stage.SetActive(false);
        auto& aim = stage.AddComponent<EnemyAimTutorialStage>();
        aim.SetParts(nullptr, camera, bone, image);
        stage.SetActive(true);
        return aim;
    }
    Vector2 MarkerCentre() const {
        const Rect r = marker->GetScreenRect();
        return Vector2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    }
    // Projects the centre of the bone's bounds with the marker's own camera. A missing bone fails
    // the expectation and falls back to the origin instead of dereferencing null.
    Vector2 OnScreen(Character& robot, HumanBone bone) const {
        const Bone* b = nullptr;
        EXPECT_TRUE(PhysicsRigOf(robot).TryGetBone(bone, b));
        const Vector3 p = camera->WorldToScreenPoint(b ? b->GetBounds().Center() : Vector3(0.0f));
        return Vector2(p.x, p.y);
    }

    Camera* camera = nullptr;
    RectTransform* marker = nullptr;
    Image* image = nullptr;
};

TEST_F(EnemyAimTest, MarkerFollowsTheBoneUntilItBreaksOff) {
    MakeFloor();
    Character& robot = SpawnRobot();
    PlaceInActiveSection(robot);
    EnemyAimTutorialStage& aim = MakeStage(HumanBone::LeftLowerArm);
    EXPECT_EQ(aim.TargetCharacter(), &robot);
    Frames(1);
    const Vector2 first = MarkerCentre();
    EXPECT_LT(glm::length(first - OnScreen(robot, HumanBone::LeftLowerArm)), 0.5f);

    // Moving the camera, not the robot, shows that the projection is redone after the stage has
    // started.
    camera->GetTransform().SetPosition(Vector3(0.4f, 1.0f, -3.5f));
    Frames(1);
    const Vector2 followed = MarkerCentre();
    EXPECT_GT(glm::length(followed - first), 20.0f);
    EXPECT_LT(glm::length(followed - OnScreen(robot, HumanBone::LeftLowerArm)), 0.5f);

    BoneOf(robot, HumanBone::LeftLowerArm).OnJointBreak(1000.0f);
    // A move to the other side would shift a marker that still followed, so an exactly equal
    // centre means it has stopped.
    camera->GetTransform().SetPosition(Vector3(-0.4f, 1.0f, -3.5f));
    Frames(2);
    EXPECT_EQ(MarkerCentre(), followed);
}

TEST_F(EnemyAimTest, NoActiveSectionOrNoEnemyGivesNoTarget) {
    EXPECT_EQ(MakeStage(HumanBone::Head).TargetCharacter(), nullptr);
    GameObject& empty = GameObject::Create("Empty section");
    empty.AddComponent<BoxCollider>();
    empty.AddComponent<LevelSection>().Activate();
    const Vector2 before = MarkerCentre();
    EXPECT_EQ(MakeStage(HumanBone::Head).TargetCharacter(), nullptr);
    Frames(2);
    EXPECT_EQ(MarkerCentre(), before);
}

}  // namespace
}  // namespace tether::test
