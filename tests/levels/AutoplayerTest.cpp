// The autoplayer on a small winnable level, booted headless as the game boots. It acts only
// through pointer events: every shot the gun fires happens in a frame whose pointer went up on
// the aim panel.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Autoplayer.h"
#include "app/LevelRun.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Boot.h"
#include "game/level/LevelSection.h"
#include "game/player/AimInputPanel.h"
#include "game/player/Connection.h"
#include "game/player/Gun.h"
#include "game/player/Rope.h"
#include "mvvm/DataModel.h"
#include "mvvm/DataModelEvent.h"
#include "scenes/WorldGraphManager.h"
#include "tests/levels/ArenaLevel.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

using Outcome = app::LevelReferee::Outcome;

class AutoplayerTest : public EngineTest {
protected:
    void SetUp() override {
        std::filesystem::copy(Application::ContentPath(), content.Root(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        content.Write(kArenaLevelPath, Level());
        BootArena();
    }

    virtual std::string Level() const { return ArenaLevel(); }

    // Boots the game, as it boots, into the arena.
    void BootArena() {
        Screen::SetSize(720, 1280);
        InputSystem::Attach(*engine);
        referee = std::make_unique<app::LevelReferee>();
        ASSERT_NE(Boot(), nullptr);
        app::PrepareAutoplayedRun(false);  // the arena's tests stop time themselves where they need it
        for (int i = 0; i < 300 && !(WorldGraphManager::Level().Loaded() && !WorldGraphManager::IsLoading()); ++i) Frames(1);
        ASSERT_TRUE(WorldGraphManager::Level().Loaded());
        ASSERT_EQ(WorldGraphManager::Level().Scene->GetPath(), kArenaLevelPath);
        ASSERT_NE(GameObject::Find("Enemy"), nullptr);
        ASSERT_NE(AimInputPanel::Instance(), nullptr);
    }

    // Plays, from the tap on the start screen, until the level is won or failed, at most
    // `seconds` of real time.
    Outcome Play(Autoplayer& player, float seconds) {
        const int frames = int(std::lround(seconds / Time::FixedFrameTime()));
        for (played = 0; played < frames && referee->GetOutcome() == Outcome::Playing; ++played) {
            player.Step(WorldGraphManager::Level().Scene.Get());
            Frames(1);
        }
        return referee->GetOutcome();
    }

    ContentFolder content;
    std::unique_ptr<app::LevelReferee> referee;
    int played = 0;  // frames of the last Play
};

TEST_F(AutoplayerTest, WinsTheLevelWithShotsThatCameFromPointerReleases) {
    int shots = 0, shotsOnARelease = 0, panelReleases = 0;
    const ScopedSubscription shot = Gun::sShooted().SubscribeScoped([&] {
        ++shots;
        if (InputSystem::GetPointerUp()) ++shotsOnARelease;
    });
    const ScopedSubscription up = AimInputPanel::PointerUp().SubscribeScoped([&](const PointerEventData&) { ++panelReleases; });
    Autoplayer player(false);
    ASSERT_EQ(Play(player, 60.0f), Outcome::Won) << referee->LastLine(1, float(Time::FixedTime()), "still playing") << " presses " << player.Presses();
    EXPECT_GE(referee->Kills(), 1);
    EXPECT_GE(referee->Ropes(), 1);
    EXPECT_GE(shots, 2) << "a rope takes two shots";
    EXPECT_EQ(shotsOnARelease, shots) << "every shot is a pointer release";
    EXPECT_LE(shots, panelReleases) << "and every one reached the aim panel";
}

TEST_F(AutoplayerTest, IdleNeverShootsAndTheRobotKillsThePlayer) {
    int shots = 0;
    const ScopedSubscription shot = Gun::sShooted().SubscribeScoped([&] { ++shots; });
    Autoplayer player(true);
    ASSERT_EQ(Play(player, 60.0f), Outcome::Failed) << referee->LastLine(1, 0.0f, "still playing");
    EXPECT_EQ(shots, 0);
    EXPECT_EQ(referee->Kills(), 0);
}

// A hand is not slowed by slow motion: the autoplayer wins with game time slowed, and with game
// time stopped from the start until its first rope connects, as the start tutorial stops it
// (the view cannot turn then, so the first shot goes where the view rests).
TEST_F(AutoplayerTest, PlaysThroughSlowMotion) {
    Time::SetTimeScale(0.3f);
    Autoplayer player(false);
    EXPECT_EQ(Play(player, 120.0f), Outcome::Won) << referee->LastLine(1, 0.0f, "still playing");
}

TEST_F(AutoplayerTest, PlaysThroughAStartStoppedUntilTheFirstRope) {
    Autoplayer player(false);
    for (int i = 0; i < 600 && !(LevelSection::ActiveSection() && LevelSection::ActiveSection()->ActorsActive()); ++i) {
        player.Step(WorldGraphManager::Level().Scene.Get());
        Frames(1);
    }
    ASSERT_TRUE(LevelSection::ActiveSection() && LevelSection::ActiveSection()->ActorsActive()) << "the level started";
    Time::SetTimeScale(0.0f);
    int connectionsWhileStopped = 0;
    const ScopedSubscription made = Rope::ConnectionMade().SubscribeScoped([&](Rope&, const Connection&) {
        if (Time::TimeScale() == 0.0f) ++connectionsWhileStopped;
        Time::SetTimeScale(1.0f);
    });
    EXPECT_EQ(Play(player, 120.0f), Outcome::Won) << referee->LastLine(1, 0.0f, "still playing");
    EXPECT_EQ(connectionsWhileStopped, 1);
}

// A slow machine's window gives long frames: the drag must still settle on its target and fire,
// and the robot held by its rope in front of the saw, hiding the saw's middle, which slow frames
// make likelier, must not stall the autoplayer.
class AutoplayerFrameRateTest : public AutoplayerTest, public ::testing::WithParamInterface<int> {};

TEST_P(AutoplayerFrameRateTest, WinsTheLevel) {
    Time::SetFixedFrameTime(1.0f / float(GetParam()));
    Autoplayer player(false);
    EXPECT_EQ(Play(player, 60.0f), Outcome::Won) << referee->LastLine(1, float(Time::FixedTime()), "still playing")
                                                  << " presses " << player.Presses();
}

INSTANTIATE_TEST_SUITE_P(FramesASecond, AutoplayerFrameRateTest, ::testing::Values(3, 5, 10, 20, 30),
                         [](const ::testing::TestParamInfo<int>& rate) { return std::to_string(rate.param); });

// With the saw behind the player, far out of the view's turn, nothing serves as a rope's second
// end: the autoplayer may rope the robot when it comes to strike, but never ties the rope to the
// ground at its feet.
class AutoplayerNoHazardInReachTest : public AutoplayerTest {
    std::string Level() const override { return ArenaLevel("[-6, 1.0, -3]"); }
};

TEST_F(AutoplayerNoHazardInReachTest, NeverTiesARopeToTheGround) {
    const Transform& floor = GameObject::Find("Floor")->GetTransform();
    int ends = 0, endsOnTheFloor = 0;
    const ScopedSubscription made = Rope::ConnectionMade().SubscribeScoped([&](Rope&, const Connection& connection) {
        for (const ConnectedPoint* end : {&connection.pointA(), &connection.pointB()}) {
            ++ends;
            if (end->originalPoint.parent() == &floor) ++endsOnTheFloor;
        }
    });
    Autoplayer player(false);
    EXPECT_NE(Play(player, 30.0f), Outcome::Won) << referee->LastLine(1, 0.0f, "still playing");
    EXPECT_EQ(endsOnTheFloor, 0) << "of " << ends << " rope ends";
    EXPECT_EQ(referee->Ropes(), 0);
}

// The same level and player end the same way, to the frame: nothing in the run reads a clock.
TEST_F(AutoplayerTest, TwoRunsEndTheSame) {
    auto run = [this] {
        Autoplayer player(false);
        Play(player, 60.0f);
        return referee->LastLine(1, float(played) / 60.0f, "still playing");
    };
    const std::string first = run();
    referee.reset();
    engine.reset();
    // The win was saved: the second run starts from the same fresh data folder as the first.
    for (const auto& entry : std::filesystem::directory_iterator(Application::PersistentDataPath()))
        if (entry.path() != content.Root().parent_path()) std::filesystem::remove_all(entry.path());
    engine = std::make_unique<Engine>();
    Application::Reset();
    Time::SetFixedFrameTime(1.0f / 60.0f);
    BootArena();
    EXPECT_EQ(run(), first);
}

// A finger's touch, drag and lift reach the aim panel as the same events, at the same places,
// as the mouse's press, drag and release.
TEST_F(AutoplayerTest, TouchDrivesTheAimPanelLikeTheMouse) {
    std::string heard;
    auto record = [&heard](const char* what) {
        return [&heard, what](const PointerEventData& e) {
            heard += std::string(what) + " " + std::to_string(int(e.position.x)) + "," + std::to_string(int(e.position.y)) + "; ";
        };
    };
    const ScopedSubscription down = AimInputPanel::PointerDown().SubscribeScoped(record("down"));
    const ScopedSubscription drag = AimInputPanel::PointerDrag().SubscribeScoped(record("drag"));
    const ScopedSubscription up = AimInputPanel::PointerUp().SubscribeScoped(record("up"));
    const Vector2 path[] = {{200.0f, 300.0f}, {260.0f, 340.0f}, {320.0f, 380.0f}};
    // A tap on the start screen first: it lies over the aim panel until the level starts.
    InputSystem::FeedMouseMove(Vector2(360.0f, 640.0f));
    Frames(1);
    InputSystem::FeedMouseButton(0, true, Vector2(360.0f, 640.0f));
    Frames(1);
    InputSystem::FeedMouseButton(0, false, Vector2(360.0f, 640.0f));
    Frames(30);

    // A mouse comes to the spot before it presses; a finger lands there.
    InputSystem::FeedMouseMove(path[0]);
    Frames(1);
    InputSystem::FeedMouseButton(0, true, path[0]);
    Frames(1);
    for (const Vector2& p : {path[1], path[2]}) {
        InputSystem::FeedMouseMove(p);
        Frames(1);
    }
    InputSystem::FeedMouseButton(0, false, path[2]);
    Frames(2);
    const std::string byMouse = heard;
    heard.clear();

    InputSystem::FeedTouch(7, TouchPhase::Began, path[0]);
    Frames(1);
    for (const Vector2& p : {path[1], path[2]}) {
        InputSystem::FeedTouch(7, TouchPhase::Moved, p);
        Frames(1);
    }
    InputSystem::FeedTouch(7, TouchPhase::Ended, path[2]);
    Frames(2);
    EXPECT_EQ(byMouse, "down 200,300; drag 260,340; drag 320,380; up 320,380; ");
    EXPECT_EQ(heard, byMouse);
}

}  // namespace
}  // namespace tether::test
