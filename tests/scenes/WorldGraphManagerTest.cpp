#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/scene/Boot.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "scenes/SceneManager.h"
#include "scenes/WorldGraphEventInvokeButton.h"
#include "scenes/WorldGraphManager.h"
#include "tests/scenes/LevelContent.h"
#include "tests/support/EngineTest.h"

namespace tether::test {
namespace {

class WorldGraphManagerTest : public EngineTest {
protected:
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 300) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            engine->Tick();
        }
        return done();
    }
    static bool LevelLoaded(int n) {
        const auto& level = WorldGraphManager::Level();
        return level.Loaded() && level.Scene->GetPath() == "scenes/L" + std::to_string(n) + ".json" &&
               !WorldGraphManager::IsLoading();
    }
    WorldGraphManager& Manager() { return *AssetDatabase::Main().Load<WorldGraphManager>("managers/Levels.json"); }
    // Ends this run and boots again, as a restart of the app would; authored assets keep their
    // values, as the save system keeps them between runs.
    void Restart() {
        engine.reset();
        engine = std::make_unique<Engine>();
        Time::SetFixedFrameTime(1.0f / 60.0f);
        ASSERT_NE(Boot(), nullptr);
    }
};

TEST_F(WorldGraphManagerTest, BootLoadsTheEntryLevelWithItsEnvironmentActive) {
    ContentFolder content;
    WriteLevels(content, 2, false);
    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(RunUntil([] { return LevelLoaded(1); }));
    EXPECT_EQ(WorldGraphManager::CurrentManager(), &Manager());
    ASSERT_TRUE(WorldGraphManager::Environment().Loaded());
    EXPECT_EQ(SceneManager::GetActiveScene()->GetPath(), "scenes/E1.json");
    EXPECT_EQ(SceneManager::ActiveHandle(), WorldGraphManager::Environment().Handle.Get());
    EXPECT_EQ(Manager().Data().NextLevelGUID.Value(), LevelGuid(1));
}

TEST_F(WorldGraphManagerTest, ALevelWithoutEnvironmentBecomesTheActiveScene) {
    ContentFolder content;
    WriteLevels(content, 2, false, false);
    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(RunUntil([] { return LevelLoaded(1); }));
    EXPECT_FALSE(WorldGraphManager::Environment().Handle);
    EXPECT_EQ(SceneManager::GetActiveScene()->GetPath(), "scenes/L1.json");
}

TEST_F(WorldGraphManagerTest, TwoQuickLoadNextPressesStartOneLoad) {
    ContentFolder content;
    WriteLevels(content, 3, false);
    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(RunUntil([] { return LevelLoaded(1); }));
    int refused = 0, levelLoads = 0;
    const auto id = Log::MessageReceived().Subscribe([&](const std::string& m, const std::string&, LogLevel) {
        if (m == "WorldGraphManager (Levels): Level scenes/L2.json cannot be loaded, due to another loading operation") ++refused;
    });
    const auto loads = WorldGraphManager::Level().AfterLoad.Subscribe([&](WorldGraphManager&, SceneHandle*, Scene*) { ++levelLoads; });
    WorldGraphManager::TryLoadNextLevel();
    EXPECT_EQ(Manager().Data().NextLevelGUID.Value(), LevelGuid(1)) << "the unload comes first";
    WorldGraphManager::TryLoadNextLevel();
    Log::MessageReceived().Unsubscribe(id);
    EXPECT_EQ(refused, 1);
    ASSERT_TRUE(RunUntil([] { return LevelLoaded(2); }));
    Frames(10);
    WorldGraphManager::Level().AfterLoad.Unsubscribe(loads);
    EXPECT_EQ(levelLoads, 1);
    EXPECT_EQ(engine->FindSceneByPath("scenes/L1.json"), nullptr);
    EXPECT_EQ(engine->FindSceneByPath("scenes/E1.json"), nullptr);
    EXPECT_EQ(Manager().Data().NextLevelGUID.Value(), LevelGuid(2));
}

TEST_F(WorldGraphManagerTest, CompletingTheLastLevelOfAnEndingChainRestartsAtTheEntry) {
    ContentFolder content;
    WriteLevels(content, 2, false);
    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(RunUntil([] { return LevelLoaded(1); }));
    WorldGraphManager::TryCompleteLevel();
    EXPECT_EQ(Manager().Data().NextLevelGUID.Value(), LevelGuid(2));
    Restart();
    ASSERT_TRUE(RunUntil([] { return LevelLoaded(2); })) << "the saved next level loads at start";

    std::string order;
    const auto before = WorldGraphManager::BeforeLevelCompletion.Subscribe([&](WorldGraphManager&, SceneHandle* h, Scene* s) {
        order += "before " + h->GetName() + " " + s->GetName() + ";";
    });
    const auto after = WorldGraphManager::AfterLevelCompletion.Subscribe([&](WorldGraphManager& m, SceneHandle*, Scene*) {
        order += "after " + m.Data().NextLevelGUID.Value() + ";";
    });
    WorldGraphManager::TryCompleteLevel();
    WorldGraphManager::BeforeLevelCompletion.Unsubscribe(before);
    WorldGraphManager::AfterLevelCompletion.Unsubscribe(after);
    EXPECT_EQ(order, "before L2 L2;after ;");
    EXPECT_EQ(Manager().Data().CompletedLevelsCount.Value(), 2);
    WorldGraphManager::TryLoadNextLevel();  // "Next level not found": nothing loads
    EXPECT_FALSE(WorldGraphManager::IsLoading());

    Restart();
    ASSERT_TRUE(RunUntil([] { return LevelLoaded(1); })) << "an empty identity falls back to the entry level";
}

TEST_F(WorldGraphManagerTest, CurrentLevelNumberCountsCompletionsAroundALoop) {
    ContentFolder content;
    WriteLevels(content, 3, true);
    ASSERT_NE(Boot(), nullptr);
    const int expected[] = {2, 3, 1};
    ASSERT_TRUE(RunUntil([] { return LevelLoaded(1); }));
    for (int n : expected) {
        WorldGraphManager::TryCompleteLevel();
        WorldGraphManager::TryLoadNextLevel();
        ASSERT_TRUE(RunUntil([n] { return LevelLoaded(n); })) << n;
    }
    EXPECT_EQ(Manager().Data().CompletedLevelsCount.Value(), 3);
    EXPECT_EQ(Manager().Data().CurrentLevelNumber.Value(), 3);
    SceneHandle* previous = nullptr;
    ASSERT_TRUE(Manager().TryGetPreviousLevel(previous));
    EXPECT_EQ(previous->GUID(), LevelGuid(3));
}

TEST_F(WorldGraphManagerTest, ButtonsAreDisabledWhileLoadingAndNextStaysDisabledOnTheLastLevel) {
    ContentFolder content;
    WriteLevels(content, 2, false);
    ASSERT_NE(Boot(), nullptr);
    GameObject& object = GameObject::Create("NextButton");
    object.AddComponent<Button>();
    auto& group = object.AddComponent<CanvasGroup>();
    auto& next = object.AddComponent<WorldGraphEventInvokeButton>();
    next.SetButtonType(WorldGraphEventInvokeButton::Type::LoadNext);
    DontDestroyOnLoad(object);
    next.RefreshState();
    EXPECT_FALSE(group.Interactable()) << "no manager is current before the first level arrives";
    ASSERT_TRUE(RunUntil([] { return LevelLoaded(1); }));
    EXPECT_TRUE(group.Interactable());
    EXPECT_FLOAT_EQ(group.Alpha(), 1.0f);

    object.GetComponent<Button>()->Press();
    bool sawDisabled = false;
    ASSERT_TRUE(RunUntil([&] {
        if (WorldGraphManager::Level().Loading && !group.Interactable() && group.Alpha() == next.DisabledAlpha())
            sawDisabled = true;
        return LevelLoaded(2);
    }));
    EXPECT_TRUE(sawDisabled);
    EXPECT_FALSE(group.Interactable()) << "the last level of an ending chain has no next";
    EXPECT_FLOAT_EQ(group.Alpha(), 0.5f);
}

TEST_F(WorldGraphManagerTest, ClassWideOperationsWithoutACurrentManagerRaise) {
    ContentFolder content;
    WriteLevels(content, 1, false);
    ASSERT_NE(Boot(), nullptr);
    try {
        WorldGraphManager::TryCompleteLevel();
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "No WorldGraphManager instance is active. Managers should be defined in project settings. Alos current "
                  "manager may be null in between scenes loading/unloading operations");
    }
}

}  // namespace
}  // namespace tether::test
