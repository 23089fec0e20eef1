#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Display.h"
#include "engine/scene/Boot.h"
#include "mvvm/DataModel.h"
#include "scenes/SceneManager.h"
#include "scenes/SceneManagerModelInterface.h"
#include "scenes/WorldGraphManager.h"
#include "scenes/WorldGraphManagerGUI.h"
#include "tests/scenes/LevelContent.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

class ShippedContentTest : public EngineTest {
protected:
    bool RunUntilLevel(const std::string& path, int maxFrames = 300) {
        for (int i = 0; i < maxFrames; ++i) {
            const auto& level = WorldGraphManager::Level();
            if (level.Loaded() && level.Scene->GetPath() == path && !WorldGraphManager::IsLoading()) return true;
            engine->Tick();
        }
        return false;
    }
    static void RunOverlayOperation(const std::string& label) {
        const auto& ops = WorldGraphManagerGUI::Operations();
        auto it = std::find_if(ops.begin(), ops.end(), [&](const auto& op) { return op.label == label; });
        ASSERT_NE(it, ops.end()) << label;
        it->run();
    }
    void Restart() {
        engine.reset();
        engine = std::make_unique<Engine>();
        Time::SetFixedFrameTime(1.0f / 60.0f);
        ASSERT_NE(Boot(), nullptr);
    }
    DataModel* Model() { return AssetDatabase::Main().Load<DataModel>("models/SceneManagerModel.json"); }

    // A fresh player: no progress in the model (tests of one process share its assets).
    void SetUp() override {
        ASSERT_NE(Model(), nullptr);
        SceneManagerModelInterface model(Model());
        model.NextSceneGUID.SetValue("");
        model.CompletedLevelsCount.SetValue(0);
        model.CurrentLevelNumber.SetValue(1);
    }
};

// The shipped graph: the saved level loads at start with its environment,
// the overlay's "Complete" stores the next level in the scene-manager model, and the next start
// resumes there.
TEST_F(ShippedContentTest, SavedLevelLoadsCompletesFromTheOverlayAndTheNextStartResumes) {
    const LogCapture log(LogLevel::Error);
    SceneManagerModelInterface model(Model());

    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(RunUntilLevel("scenes/Level01.json")) << log.All();
    EXPECT_EQ(SceneManager::GetActiveScene()->GetPath(), "environments/Meadow.json");
    ASSERT_NE(GameObject::Find("LevelDebugOverlay"), nullptr);
    const std::string level1 = WorldGraphManager::Level().Handle->GUID();
    EXPECT_EQ(model.NextSceneGUID.GetValue(), level1) << "the manager writes the model's members";

    // The shipped UI scene's level events dispatcher binds the model's events.
    int completions = 0;
    const auto id = model.AfterLevelCompletion.Invoked().Subscribe([&] { ++completions; });
    RunOverlayOperation("Complete");
    model.AfterLevelCompletion.Invoked().Unsubscribe(id);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(model.CompletedLevelsCount.GetValue(), 1);
    const std::string saved = model.NextSceneGUID.GetValue();
    EXPECT_NE(saved, level1);
    EXPECT_FALSE(saved.empty());

    Restart();
    ASSERT_TRUE(RunUntilLevel("scenes/Level02.json")) << log.All();
    EXPECT_EQ(WorldGraphManager::Level().Handle->GUID(), saved);
    EXPECT_EQ(SceneManager::GetActiveScene()->GetPath(), "environments/Meadow.json");
    EXPECT_EQ(model.CurrentLevelNumber.GetValue(), 1);
    EXPECT_TRUE(log.Empty()) << log.All();
}

TEST_F(ShippedContentTest, OverlayWritesEveryCallbackAndNamesTheLoadedScenes) {
    const LogCapture log;
    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(RunUntilLevel("scenes/Level01.json")) << log.All();
    RunOverlayOperation("Reload");
    EXPECT_TRUE(WorldGraphManager::IsLoading());
    ASSERT_TRUE(RunUntilLevel("scenes/Level01.json")) << log.All();
    std::vector<std::string> lines;
    for (const LogCapture::Line& line : log.Lines())
        if (line.message.starts_with("<b><color=yellow>")) lines.push_back(line.message);

    // The overlay lives in the boot scene, which stays open: it hears the whole reload.
    const std::string level = WorldGraphManager::Level().Handle->ToString();
    const std::string scene = WorldGraphManager::Level().Scene->GetName();
    const std::string tag = "<b><color=yellow>LevelProgression</color></b>: ";
    const std::vector<std::string> expected{
        tag + "Before level reload. Handle " + level + ", scene " + scene,
        tag + "Before environment loaded. Handle Meadow (environments/Meadow.json)",
        tag + "After environment loaded. Handle Meadow (environments/Meadow.json), scene Meadow",
        tag + "Before level loaded. Handle " + level,
        tag + "After level loaded. Handle " + level + ", scene " + scene,
    };
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(expected.size()), lines.end()), expected);
    const auto labels = WorldGraphManagerGUI::Labels();
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_EQ(labels[0], "Loaded level scene: " + scene);
    EXPECT_EQ(labels[4], "Current graph manager: LevelProgression");
}

// The model interface forwards the level and completion callbacks to its four events while
// bound, once each however often it is bound, and not at all once unbound.
TEST_F(ShippedContentTest, ModelEventsFollowTheLevelCallbacksWhileBound) {
    SceneManagerModelInterface model(Model());
    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(RunUntilLevel("scenes/Level01.json"));
    // Only this test's interface binds: the shipped dispatcher is switched off.
    GameObject* dispatcher = GameObject::Find("LevelEvents");
    ASSERT_NE(dispatcher, nullptr);
    dispatcher->SetActive(false);
    struct Counted {
        const char* name;
        Event<>* event;
        int count = 0;
        SubscriptionId id = 0;
    };
    std::vector<Counted> events{{"BeforeLevelLoaded", &model.BeforeLevelLoaded},
                                {"AfterLevelLoaded", &model.AfterLevelLoaded},
                                {"BeforeLevelCompletion", &model.BeforeLevelCompletion},
                                {"AfterLevelCompletion", &model.AfterLevelCompletion}};
    for (Counted& e : events) e.id = e.event->Invoked().Subscribe([&e] { ++e.count; });
    auto reloadAndComplete = [&] {
        RunOverlayOperation("Reload");
        ASSERT_TRUE(RunUntilLevel("scenes/Level01.json"));
        RunOverlayOperation("Complete");
    };
    model.BindEvents();
    model.BindEvents();
    reloadAndComplete();
    model.UnbindEvents();
    reloadAndComplete();
    for (Counted& e : events) {
        EXPECT_EQ(e.count, 1) << e.name;
        e.event->Invoked().Unsubscribe(e.id);
    }
}

// What a tester sees at the phone-portrait default window: each level in its environment, and
// the overlay as a small window in the bottom-left corner that is not cut off. The shipped game
// draws it only with the debug panel; here it is drawn alone, the panel out of the way.
TEST_F(ShippedContentTest, EachLevelIsSeenUnderACompactOverlay) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display server (run under xvfb-run for the screenshot test)";
    const DisplayOptions options;
    auto display = Display::Open(options);
    if (!display) GTEST_SKIP() << "no window or OpenGL 3.3 context could be made on this display";
    // The test arenas, whose looks differ by a colour each: a copy of the content plays them.
    ContentFolder content;
    std::filesystem::copy(Application::ContentPath(), content.Root(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    UseTestArenas(content);
    ASSERT_NE(Boot(), nullptr);
    GameObject::Find("DebugPanel")->SetActive(false);
    GameObject::Find("LevelDebugOverlay")->GetComponent<WorldGraphManagerGUI>()->SetDrawWindow(true);
    auto frame = [&] {
        ASSERT_TRUE(display->PumpEvents());
        engine->Tick();
        display->Present();
    };
    auto showLevel = [&](const std::string& path) {
        for (int i = 0; i < 300 && !(WorldGraphManager::Level().Loaded() && WorldGraphManager::Level().Scene->GetPath() == path &&
                                     !WorldGraphManager::IsLoading());
             ++i)
            frame();
        // The level itself is looked at, not the start screen over it.
        if (GameObject* screens = GameObject::Find("Canvas")) screens->SetActive(false);
        for (int i = 0; i < 3; ++i) frame();
    };
    // Counts the screenshot's pixels that `is` picks, over the part above the overlay.
    struct Rgb {
        int r, g, b;
    };
    auto count = [&](const char* name, bool (*is)(Rgb)) {
        const std::string file = (std::filesystem::path(Application::PersistentDataPath()) / name).string();
        EXPECT_TRUE(display->SaveScreenshot(file));
        int w = 0, h = 0, channels = 0;
        std::unique_ptr<unsigned char, void (*)(void*)> pixels(stbi_load(file.c_str(), &w, &h, &channels, 3), stbi_image_free);
        EXPECT_TRUE(pixels);
        int n = 0;
        for (int y = 0; pixels && y < h * 3 / 4; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = pixels.get() + 3 * (std::size_t(y) * std::size_t(w) + std::size_t(x));
                n += is(Rgb{p[0], p[1], p[2]}) ? 1 : 0;
            }
        return n;
    };
    const int area = options.width * options.height;
    auto blueSky = [](Rgb c) { return c.b > 200 && c.b > c.r + 60; };
    auto orangeSky = [](Rgb c) { return c.r > 200 && c.r > c.b + 80; };
    auto red = [](Rgb c) { return c.r > 150 && c.g < 90 && c.b < 90; };
    auto teal = [](Rgb c) { return c.g >= c.b && c.g > c.r + 50 && c.b > c.r + 40; };  // bluer: the sky

    showLevel("scenes/TestLevel1.json");
    ImGuiWindow* overlay = ImGui::FindWindowByName("Level progression");
    ASSERT_NE(overlay, nullptr);
    EXPECT_GE(overlay->Pos.x, 0.0f);
    EXPECT_GE(overlay->Pos.y, 0.0f);
    EXPECT_LE(overlay->Pos.x + overlay->Size.x, float(options.width)) << "cut off at the right";
    EXPECT_LE(overlay->Size.x * overlay->Size.y, 0.15f * float(area)) << "it covers the level";
    EXPECT_LE(overlay->Pos.y + overlay->Size.y, float(options.height)) << "cut off at the bottom";
    EXPECT_LT(overlay->Pos.x, 0.1f * float(options.width));
    EXPECT_GT(overlay->Pos.y, 0.75f * float(options.height)) << "clear of the top bar and the debug panel";
    EXPECT_GT(count("level1.png", blueSky), area / 10);
    EXPECT_GT(count("level1.png", red), area / 100) << "the red crate";
    // The robots are teal too, but far smaller than the second level's tower.
    EXPECT_LT(count("level1.png", teal), area / 100) << "a teal tower in the first level";

    RunOverlayOperation("Load next");
    showLevel("scenes/TestLevel2.json");
    EXPECT_GT(count("level2.png", orangeSky), area / 10);
    EXPECT_GT(count("level2.png", teal), area / 100) << "the teal tower";
    EXPECT_EQ(count("level2.png", red), 0);
}

}  // namespace
}  // namespace tether::test
