// The game's screens on the shipped UI scene: the start screen after a boot, the heads-up
// display of a level being played, the win and fail screens, the settings menu and its saved
// vibration setting, the fade screen over level loads and the keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "components/Menu.h"
#include "debug/DebugPanel.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Display.h"
#include "engine/scene/Boot.h"
#include "engine/services/Haptics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/characters/DamagableCharacter.h"
#include "game/level/LevelSection.h"
#include "game/player/Player.h"
#include "game/player/PlayerWeaponController.h"
#include "game/services/ABTestsManager.h"
#include "game/services/GameScreens.h"
#include "game/services/Slowmo.h"
#include "game/services/StartTutorial.h"
#include "mvvm/DataModel.h"
#include "mvvm/PropertyMembers.h"
#include "scenes/LinearResolver.h"
#include "scenes/SceneHandle.h"
#include "scenes/SceneManagerModelInterface.h"
#include "scenes/WorldGraphManager.h"
#include "scenes/WorldGraphManagerGUI.h"
#include "tests/scenes/LevelContent.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Screenshot.h"

namespace tether::test {
namespace {

constexpr const char* kLevel = "scenes/TestLevel1.json";

// One arena with two robots and the player, its sections manager bound to the level model the
// way every shipped level binds it.
constexpr const char* kScreensLevel = R"({"objects": [{"name": "ScreensLevel", "children": [
    {"name": "Arena", "transform": {"position": [0, 3, 4]},
     "components": [{"type": "BoxCollider", "size": [16, 6, 16]},
                    {"type": "LevelSection", "startSection": true, "playerStandPoint": {"ref": "stand"}}],
     "children": [
        {"name": "Stand", "id": "stand", "transform": {"position": [0, -3, -5]}},
        {"template": "templates/Robot.json", "name": "Robot 1", "transform": {"position": [-3, -3, 6], "rotation": [0, 180, 0]}},
        {"template": "templates/Robot.json", "name": "Robot 2", "transform": {"position": [3, -3, 6], "rotation": [0, 180, 0]}}]},
    {"template": "templates/Player.json", "name": "Player"},
    {"name": "Sections", "components": [{"type": "SectionsManager", "playerMoveDelay": 0.2,
        "levelStartEvent": {"guid": "2365b7c1-9b85-4646-91da-6b73bfd95097"},
        "levelFailEvent": {"guid": "3bf035f6-c17c-41d8-a59a-56c47a379740"},
        "levelUIProgress": {"guid": "8a2daf22-567f-45c2-a371-f751afe2e138"},
        "levelKills": {"guid": "e9e68f44-4af0-45cf-b8cb-f1e0627ad6b2"}}]}]}]})";

class ScreensTest : public EngineTest {
protected:
    void SetUp() override {
        std::filesystem::copy(Application::ContentPath(), content.Root(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        UseTestArenas(content);
        content.Write(kLevel, kScreensLevel);
        // The models are loaded content, shared by the tests of one process: start each as a
        // first run would.
        SceneManagerModelInterface progress(Model("models/SceneManagerModel.json"));
        progress.NextSceneGUID.SetValue("");
        progress.CompletedLevelsCount.SetValue(0);
        progress.CurrentLevelNumber.SetValue(1);
        Vibration().SetValue(true);
    }
    void TearDown() override { InputSystem::Reset(); }

    static DataModel* Model(const char* path) { return AssetDatabase::Main().Load<DataModel>(path); }
    static BoolProperty& Vibration() {
        return *dynamic_cast<BoolProperty*>(Model("models/SettingsModel.json")->MemberAt(0));
    }

    // Boots and runs until the first level has arrived, no load is running and its arena is found.
    // The start tutorial, which holds time still on the first levels until a rope connects, is
    // off unless a test asks for it, as an A/B value would switch it off.
    void BootGame(bool tutorial = false, const char* level = kLevel) {
        InputSystem::Attach(*engine);  // what the display does for a window
        ASSERT_NE(Boot(), nullptr);
        ASSERT_NE(ABTestsManager::Instance(), nullptr);
        ASSERT_TRUE(ABTestsManager::Instance()->SetBool("start_tutorial_enabled", tutorial));
        RunUntilLoaded(level);
    }
    void RunUntilLoaded(const char* level = kLevel) {
        for (int i = 0; i < 300 && !(WorldGraphManager::Level().Loaded() && !WorldGraphManager::IsLoading()); ++i) Frames(1);
        ASSERT_TRUE(WorldGraphManager::Level().Loaded());
        ASSERT_EQ(WorldGraphManager::Level().Scene->GetPath(), level);
        Frames(3);
    }
    // A new engine on a data folder without saves, the models as a first run has them.
    void FirstRunAgain() {
        engine.reset();  // saves on the way out
        std::filesystem::remove_all(Application::PersistentDataPath() + "/saves");
        engine = std::make_unique<Engine>();
        Time::SetFixedFrameTime(1.0f / 60.0f);
        SetUp();
    }
    // The level model's number, which the labels and analytics read.
    static int LevelNumber() {
        return dynamic_cast<IntProperty&>(*Model("models/LevelModel.json")->FindMember("c7af16d2-4c6c-449e-9b76-d35adec8cddd")).Value();
    }

    static GameScreens& Screens() { return *GameObject::Find("Screens")->GetComponent<GameScreens>(); }
    static std::string OpenScreen() {
        const Menu* screen = Screens().OpenScreen();
        return screen ? screen->GetGameObject().GetName() : "none";
    }
    // An object of the UI by its path below the safe area ("HUD/TopBar/Kills").
    static GameObject& UI(const std::string& path) {
        Transform* at = GameObject::Find("SafeArea")->GetTransform().Find(path);
        EXPECT_NE(at, nullptr) << path;
        return at->GetGameObject();
    }
    static std::string TextOf(const std::string& path) { return UI(path).GetComponent<Text>()->GetText(); }

    // A finger's tap on the middle of `object`, through the UI's pointer events.
    void Tap(GameObject& object) {
        const Rect r = object.GetComponent<RectTransform>()->GetScreenRect();
        const Vector2 at(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
        InputSystem::FeedMouseButton(0, true, at);
        InputSystem::FeedMouseButton(0, false, at);
        Frames(1);
    }
    void PressKey(KeyCode key) {
        InputSystem::FeedKey(key, true);
        Frames(1);
        InputSystem::FeedKey(key, false);
        Frames(1);
    }
    static DamagableCharacter& RobotHealth(const char* name) {
        return *GameObject::Find(name)->GetComponentInChildren<DamagableCharacter>();
    }
    static float FadeAlpha() { return GameObject::Find("FadeScreen")->GetComponent<CanvasGroup>()->Alpha(); }

    ContentFolder content;
    const LogCapture errors{LogLevel::Warning};
};

TEST_F(ScreensTest, ABootShowsTheStartScreenAndATapStartsTheLevel) {
    BootGame();
    EXPECT_EQ(OpenScreen(), "StartScreen");
    EXPECT_EQ(TextOf("StartScreen/Panel/Level"), "LEVEL 1");
    LevelSection* first = LevelSection::ActiveSection();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->ActorsActive()) << "the robots wait for the tap";

    Tap(UI("StartScreen"));
    EXPECT_EQ(OpenScreen(), "HUD");
    EXPECT_TRUE(first->ActorsActive());
    EXPECT_EQ(TextOf("HUD/TopBar/Level"), "LEVEL 1");
    EXPECT_EQ(TextOf("HUD/Ropes/Count"), std::to_string(Player::Instance()->WeaponController()->RopesLeft()));
    EXPECT_TRUE(errors.Empty()) << errors.All();
}

// Each kill counts on the display at once; the bar eases to the share of robots dead. The last
// kill wins the level, and the win screen offers the next one.
TEST_F(ScreensTest, KillsFillTheHudAndTheLastOneShowsTheWinScreen) {
    BootGame();
    Tap(UI("StartScreen"));
    const Image& fill = *UI("HUD/TopBar/ProgressBar/Fill").GetComponent<Image>();
    EXPECT_EQ(TextOf("HUD/TopBar/Kills"), "KILLS 0");
    EXPECT_FLOAT_EQ(fill.FillAmount(), 0.0f);

    RobotHealth("Robot 1").TakeDamage(Damage::Infinity());
    Frames(1);
    EXPECT_EQ(TextOf("HUD/TopBar/Kills"), "KILLS 1");
    Frames(40);
    EXPECT_NEAR(fill.FillAmount(), 0.5f, 1e-4f);
    EXPECT_EQ(OpenScreen(), "HUD");

    RobotHealth("Robot 2").TakeDamage(Damage::Infinity());
    Frames(40);  // the sections manager waits its move delay before completing
    EXPECT_EQ(TextOf("HUD/TopBar/Kills"), "KILLS 2");
    EXPECT_EQ(OpenScreen(), "WinScreen");
    EXPECT_TRUE(UI("WinScreen/Panel/Button").GetComponent<CanvasGroup>()->Interactable());

    Tap(UI("WinScreen/Panel/Button"));
    EXPECT_TRUE(WorldGraphManager::IsLoading());
    for (int i = 0; i < 300 && WorldGraphManager::IsLoading(); ++i) Frames(1);
    EXPECT_EQ(WorldGraphManager::Level().Scene->GetPath(), "scenes/TestLevel2.json");
    EXPECT_EQ(OpenScreen(), "StartScreen");
    EXPECT_EQ(TextOf("StartScreen/Panel/Level"), "LEVEL 2");
}

// The fail screen's retry reloads the level under the fade screen, which covers the level's load
// and lifts when the level is back; R does the same from the heads-up display.
TEST_F(ScreensTest, AFailShowsTheFailScreenAndRetryReloadsUnderTheFadeScreen) {
    BootGame();
    EXPECT_FLOAT_EQ(FadeAlpha(), 0.0f);
    Tap(UI("StartScreen"));
    Player::Instance()->TakeDamage(Damage::Infinity(RobotHealth("Robot 1")));
    Frames(1);
    EXPECT_EQ(OpenScreen(), "FailScreen");

    const std::string before = WorldGraphManager::Level().Scene->GetName();
    Tap(UI("FailScreen/Panel/Button"));
    ASSERT_TRUE(WorldGraphManager::IsLoading());
    // From the level scene's before-load to its arrival, every frame is covered.
    bool levelLoading = false;
    int covered = 0, frames = 0;
    WorldGraphManager::SceneWorkflow& level = WorldGraphManager::Level();
    const ScopedSubscription began = level.BeforeLoad.SubscribeScoped([&](WorldGraphManager&, SceneHandle*) { levelLoading = true; });
    const ScopedSubscription ended =
        level.AfterLoad.SubscribeScoped([&](WorldGraphManager&, SceneHandle*, Scene*) { levelLoading = false; });
    for (int i = 0; i < 300 && WorldGraphManager::IsLoading(); ++i) {
        Frames(1);
        if (!levelLoading) continue;
        ++frames;
        covered += FadeAlpha() == 1.0f;
    }
    EXPECT_GT(frames, 0);
    EXPECT_EQ(covered, frames) << "the fade screen covers the level's load";
    EXPECT_FLOAT_EQ(FadeAlpha(), 0.0f);
    EXPECT_EQ(WorldGraphManager::Level().Scene->GetPath(), kLevel);
    EXPECT_EQ(OpenScreen(), "StartScreen");
    ASSERT_NE(Player::Instance(), nullptr);
    EXPECT_FALSE(Player::Instance()->Dead());

    Tap(UI("StartScreen"));
    PressKey(KeyCode::R);
    EXPECT_TRUE(WorldGraphManager::IsLoading()) << "R retries the level";
    RunUntilLoaded();
    EXPECT_EQ(OpenScreen(), "StartScreen");
    EXPECT_EQ(WorldGraphManager::Level().Scene->GetName(), before);
    EXPECT_TRUE(errors.Empty()) << errors.All();
}

// The level-progression overlay is a tester's tool: its window is up only with the debug panel.
TEST_F(ScreensTest, EscapeTogglesTheDebugPanelAndTheLevelOverlayWithIt) {
    BootGame();
    const DebugPanel& panel = *GameObject::Find("DebugPanel")->GetComponent<DebugPanel>();
    const WorldGraphManagerGUI& overlay = *GameObject::Find("LevelDebugOverlay")->GetComponent<WorldGraphManagerGUI>();
    ASSERT_FALSE(panel.IsDrawing());
    EXPECT_FALSE(overlay.DrawsWindow());
    PressKey(KeyCode::Escape);
    EXPECT_TRUE(panel.IsDrawing());
    EXPECT_TRUE(overlay.DrawsWindow());
    PressKey(KeyCode::Escape);
    EXPECT_FALSE(panel.IsDrawing());
    EXPECT_FALSE(overlay.DrawsWindow());
    EXPECT_EQ(OpenScreen(), "StartScreen") << "Escape leaves the game's screens alone";
}

// The number on the start screen, the HUD and in the level model (analytics reads it) is the
// played level's place in the graph's play order, whatever way the player got there.
TEST_F(ScreensTest, TheLevelLabelShowsTheLevelBeingPlayedOnEveryPath) {
    constexpr const char* kSecond = "scenes/TestLevel2.json";
    auto win = [this] {
        Tap(UI("StartScreen"));
        RobotHealth("Robot 1").TakeDamage(Damage::Infinity());
        RobotHealth("Robot 2").TakeDamage(Damage::Infinity());
        Frames(40);
        ASSERT_EQ(OpenScreen(), "WinScreen");
    };
    struct Case {
        const char* path;
        std::function<void()> play;    // after the first level arrived
        const char* level;
        int number;
    };
    const Case cases[] = {
        {"first start", {}, kLevel, 1},
        {"a level chosen at start (--level 2)",
         [this] {
             WorldGraphManager* manager = WorldGraphManager::CurrentManager();
             SceneHandle* second = nullptr;
             for (SceneHandle* handle : LinearResolver::CollectScenes(*manager->CurrentGraph(), false))
                 if (!second && handle != WorldGraphManager::Level().Handle.Get()) second = handle;
             ASSERT_NE(second, nullptr);
             ASSERT_TRUE(manager->LoadLevel(*second));
         },
         kSecond, 2},
        {"win, then next", [&] { win(); Tap(UI("WinScreen/Panel/Button")); }, kSecond, 2},
        {"win, then R", [&] { win(); PressKey(KeyCode::R); }, kLevel, 1},
        {"fail, then retry",
         [this] {
             Tap(UI("StartScreen"));
             Player::Instance()->TakeDamage(Damage::Infinity(RobotHealth("Robot 1")));
             Frames(1);
             ASSERT_EQ(OpenScreen(), "FailScreen");
             Tap(UI("FailScreen/Panel/Button"));
         },
         kLevel, 1},
        {"R on the start screen", [this] { PressKey(KeyCode::R); }, kLevel, 1},
        {"a saved game: level 1 won twice, resumed at level 2",
         [&] {
             win();
             PressKey(KeyCode::R);
             RunUntilLoaded();
             win();
             engine.reset();  // quits, which saves
             engine = std::make_unique<Engine>();
             Time::SetFixedFrameTime(1.0f / 60.0f);
             InputSystem::Attach(*engine);
             ASSERT_NE(Boot(), nullptr);
         },
         kSecond, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FirstRunAgain();
        BootGame(false, kLevel);
        if (HasFatalFailure()) return;
        if (c.play) {
            c.play();
            if (HasFatalFailure()) return;
            RunUntilLoaded(c.level);
        }
        EXPECT_EQ(LevelNumber(), c.number);
        EXPECT_EQ(OpenScreen(), "StartScreen");
        EXPECT_EQ(TextOf("StartScreen/Panel/Level"), "LEVEL " + std::to_string(c.number));
        Tap(UI("StartScreen"));
        EXPECT_EQ(TextOf("HUD/TopBar/Level"), "LEVEL " + std::to_string(c.number));
    }
    EXPECT_TRUE(errors.Empty()) << errors.All();
}

// The shipped tutorial opens over the HUD when a level starts: on the first three levels its
// first stage stops time until a rope connects; from the fourth it closes at once.
TEST_F(ScreensTest, TheTutorialRunsOnTheFirstThreeLevelsAndNotOnTheFourth) {
    BootGame(true);
    GameObject& menu = UI("Tutorial");
    const StartTutorial& tutorial = *menu.GetComponent<StartTutorial>();
    auto& number = dynamic_cast<IntProperty&>(*Model("models/LevelModel.json")->FindMember("c7af16d2-4c6c-449e-9b76-d35adec8cddd"));
    for (const int level : {1, 2, 3, 4}) {
        SCOPED_TRACE(level);
        if (level > 1) {
            PressKey(KeyCode::R);  // a retry closes the tutorial: time back to 1, stages hidden
            RunUntilLoaded();
            EXPECT_FALSE(menu.IsActiveSelf());
            EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
        }
        number.SetValue(level);  // as if this arena were the level'th of the graph
        Tap(UI("StartScreen"));
        EXPECT_EQ(OpenScreen(), "HUD");
        if (level > 3) {
            EXPECT_FALSE(menu.IsActiveSelf());
            Frames(60);
            EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
            continue;
        }
        EXPECT_TRUE(menu.IsActiveSelf());
        EXPECT_TRUE(tutorial.Activated());
        EXPECT_EQ(tutorial.CurrentStage(), &UI("Tutorial/Stage1"));
        Frames(60);
        EXPECT_FLOAT_EQ(Time::TimeScale(), 0.0f) << "stage 1 stands time still";
        const Image& marker = *UI("Tutorial/Stage1/AimMarker").GetComponent<Image>();
        EXPECT_TRUE(marker.GetGameObject().IsActiveInHierarchy());
    }
    EXPECT_TRUE(errors.Empty()) << errors.All();
}

// A kill slows time as the authored default says, and time is back at 1 once the effect has
// run, whether the level was won, retried or the app paused meanwhile.
TEST_F(ScreensTest, AKillSlowsTimeAndTimeIsBackAtOneAfterAWinARetryOrAPause) {
    for (const char* ending : {"win", "retry", "pause"}) {
        SCOPED_TRACE(ending);
        FirstRunAgain();
        BootGame();
        Tap(UI("StartScreen"));
        RobotHealth("Robot 1").TakeDamage(Damage::Infinity());
        Frames(2);
        EXPECT_TRUE(Slowmo::Running());
        EXPECT_LT(Time::TimeScale(), 0.5f) << "a kill slows time";
        if (ending == std::string("win")) RobotHealth("Robot 2").TakeDamage(Damage::Infinity());
        if (ending == std::string("retry")) PressKey(KeyCode::R);
        if (ending == std::string("pause")) {
            Application::NotifyPause(true);
            Frames(5);
            Application::NotifyPause(false);
        }
        Frames(60);  // more than the effect's half second of real time
        EXPECT_FALSE(Slowmo::Running());
        EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    }
}

// The switch in the settings menu writes the setting, turns the haptics off, and the save made
// at once brings it back in the next run on the same data folder.
TEST_F(ScreensTest, TheVibrationSwitchIsSavedAndReadBackByTheNextRun) {
    BootGame();
    Tap(UI("StartScreen/SettingsButton"));
    EXPECT_TRUE(UI("Settings").IsActiveSelf());
    EXPECT_EQ(OpenScreen(), "StartScreen") << "the settings menu opens over the start screen";
    const CanvasGroup& on = *UI("Settings/Panel/Vibration/Switch/On").GetComponent<CanvasGroup>();
    Frames(20);
    EXPECT_FLOAT_EQ(on.Alpha(), 1.0f);

    Tap(UI("Settings/Panel/Vibration/Switch"));
    EXPECT_FALSE(Vibration().Value());
    EXPECT_FALSE(Haptics::Enabled());
    Frames(20);
    EXPECT_FLOAT_EQ(on.Alpha(), 0.0f);
    Tap(UI("Settings/Panel/Close"));
    EXPECT_FALSE(UI("Settings").IsActiveSelf());
    EXPECT_EQ(OpenScreen(), "StartScreen");

    // The next run: a new engine on the same folder, the model back at its authored value as in
    // a fresh process.
    engine.reset();
    engine = std::make_unique<Engine>();
    Time::SetFixedFrameTime(1.0f / 60.0f);
    Vibration().SetValue(true);
    BootGame();
    EXPECT_FALSE(Vibration().Value());
    EXPECT_FALSE(Haptics::Enabled());
    Frames(20);
    EXPECT_FLOAT_EQ(UI("Settings/Panel/Vibration/Switch/On").GetComponent<CanvasGroup>()->Alpha(), 0.0f);
    EXPECT_TRUE(errors.Empty()) << errors.All();
}

// The four screens drawn in a window held upright like a phone (576 x 1024 fits the test
// display's screen) and in a wide desktop one. Each
// picture must show the screen's own colour where its panel or bar stands. With
// TETHER_SCREENSHOT_DIR set the pictures are kept there (docs/screenshots).
class ScreensPictureTest : public ScreensTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // Plays `frames` frames and draws the last few, all a shot needs: nothing in play depends
    // on drawing, and llvmpipe takes most of a frame's time.
    void Run(int frames, bool drawn = true) {
        for (int i = 0; i < frames; ++i) {
            display->SetDrawing(drawn && i >= frames - 3);
            ASSERT_TRUE(display->PumpEvents());
            engine->Tick();
            display->Present();
        }
    }
    // Saves the frame as `<name>-<w>x<h>.png`; the share of its pixels near `rgb`.
    float Shoot(const std::string& name, const unsigned char (&rgb)[3]) {
        const auto [w, h] = GetParam();
        const std::string file = name + "-" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        const Screenshot shot = TakeScreenshot(*display, file);
        EXPECT_TRUE(shot) << file;
        if (!shot) return 0.0f;
        if (const char* dir = std::getenv("TETHER_SCREENSHOT_DIR"))
            std::filesystem::copy_file(std::filesystem::path(Application::PersistentDataPath()) / file,
                                       std::filesystem::path(dir) / file, std::filesystem::copy_options::overwrite_existing);
        int near = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const unsigned char* p = shot.TopDown(x, y);
                near += std::abs(p[0] - rgb[0]) + std::abs(p[1] - rgb[1]) + std::abs(p[2] - rgb[2]) < 60;
            }
        return float(near) / float(shot.width * shot.height);
    }
    std::unique_ptr<Display> display;
};

TEST_P(ScreensPictureTest, StartHudWinAndFailScreens) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display server (run under xvfb-run for the screenshots)";
    const auto [w, h] = GetParam();
    display = Display::Open(DisplayOptions{false, w, h, "screens"});
    if (!display) GTEST_SKIP() << "no window or OpenGL 3.3 context could be made on this display";
    ASSERT_NE(Boot(), nullptr);
    for (int i = 0; i < 300 && !(WorldGraphManager::Level().Loaded() && !WorldGraphManager::IsLoading()); ++i) Run(1, false);
    Run(30);
    const unsigned char accent[3] = {250, 184, 41}, green[3] = {56, 189, 107}, red[3] = {230, 71, 61};
    EXPECT_GT(Shoot("start", accent), 0.002f) << "the title";

    Tap(UI("StartScreen"));
    RobotHealth("Robot 1").TakeDamage(Damage::Infinity());
    Run(60);
    EXPECT_GT(Shoot("hud", accent), 0.0002f) << "the rope count";

    RobotHealth("Robot 2").TakeDamage(Damage::Infinity());
    Run(40);
    ASSERT_EQ(OpenScreen(), "WinScreen");
    EXPECT_GT(Shoot("win", green), 0.01f) << "the next-level button";

    PressKey(KeyCode::R);
    for (int i = 0; i < 300 && WorldGraphManager::IsLoading(); ++i) Run(1, false);
    Tap(UI("StartScreen"));
    Player::Instance()->TakeDamage(Damage::Infinity(RobotHealth("Robot 1")));
    Run(30);
    ASSERT_EQ(OpenScreen(), "FailScreen");
    EXPECT_GT(Shoot("fail", red), 0.01f) << "the retry button";
}

INSTANTIATE_TEST_SUITE_P(PhoneAndDesktop, ScreensPictureTest,
                         ::testing::Values(std::pair{576, 1024}, std::pair{1280, 720}),
                         [](const auto& size) { return std::to_string(size.param.first) + "x" + std::to_string(size.param.second); });

}  // namespace
}  // namespace tether::test
