/*
 * Runs the level manager inside a booted engine and checks which scenes are loaded, what progress
 * is stored and what is logged. A test writes its levels into a content folder, boots, and ticks
 * frames until the wanted level has settled, because loading is spread over several frames.
 * Class-wide calls act on the current manager, which is missing right after Boot, while Manager()
 * reaches the asset through the database. The content must be written before Boot, and a level
 * must have arrived before class-wide operations are used.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/scene/Boot.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "scenes/SceneManager.h"
#include "scenes/WorldGraphEventInvokeButton.h"
#include "scenes/WorldGraphManager.h"
#include "tests/scenes/LevelContent.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

class WorldGraphManagerTest : public EngineTest {
protected:
    // The condition is tested before each tick, so one that already holds costs no frame, and once
    // more after the last, so a level that arrives on tick 300 still counts. A timeout returns
    // false instead of failing, which is why callers wrap the call in an assertion.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 300) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            engine->Tick();
        }
        return done();
    }
    // A level counts as loaded when its slot is filled, its path matches (2 gives scenes/L2.json)
    // and no operation is running. Loaded() must be asked first because it guards the use of
    // Scene. Without the IsLoading check a test could go on too early and have its next load
    // refused.
    static bool LevelLoaded(int n) {
        const auto& level = WorldGraphManager::Level();
        return level.Loaded() && level.Scene->GetPath() == "scenes/L" + std::to_string(n) + ".json" &&
               !WorldGraphManager::IsLoading();
    }
    // The path must resolve in the current content, since the result is dereferenced at once.
    WorldGraphManager& Manager() { return *AssetDatabase::Main().Load<WorldGraphManager>("managers/Levels.json"); }
    // Ends this run and boots again, as a restart of the app would; authored assets keep their
    // values, as the save system keeps them between runs.
    void Restart() {
        // The old engine is destroyed before the new one is built; assigning alone would let both
        // exist for a moment.
        engine.reset();
        engine = std::make_unique<Engine>();
        // At 1/60 s a frame, the 300 frames of RunUntil come to 5 seconds of engine time.
        Time::SetFixedFrameTime(1.0f / 60.0f);
        // A failed assertion here leaves Restart but not the calling test, so callers still assert
        // that a level arrives.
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
    // Loading a level stores its identity, so progress names L1 although nothing has been
    // completed yet.
    EXPECT_EQ(Manager().Data().NextLevelGUID.Value(), LevelGuid(1));
}

TEST_F(WorldGraphManagerTest, ALevelWithoutEnvironmentBecomesTheActiveScene) {
    ContentFolder content;
    // The last argument leaves out the environment scenes, so the level itself has to become
    // active.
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
    int levelLoads = 0;
    const LogCapture log;
    // Subscribed after L1 has arrived, so the counter sees loads of later levels alone.
    const auto loads = WorldGraphManager::Level().AfterLoad.Subscribe([&](WorldGraphManager&, SceneHandle*, Scene*) { ++levelLoads; });
    WorldGraphManager::TryLoadNextLevel();
    EXPECT_EQ(Manager().Data().NextLevelGUID.Value(), LevelGuid(1)) << "the unload comes first";
    WorldGraphManager::TryLoadNextLevel();
    // The second press still aims at L2, because the step is taken from L1, and it is refused with
    // a log line instead of being queued.
    EXPECT_EQ(log.Count("WorldGraphManager (Levels): Level scenes/L2.json cannot be loaded, "
                        "due to another loading operation"),
              1)
        << log.All();
    ASSERT_TRUE(RunUntil([] { return LevelLoaded(2); }));
    // Ten more frames give a wrongly started second load time to arrive before the count is
    // checked.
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
    // Completing moves the stored identity from L1 to L2 at once but loads nothing; the restart
    // below is what brings L2 up.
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
    // The first event runs while L2 is still the level, and the second runs after progress was
    // written. L2 has no successor, so the stored identity is empty by then and nothing stands
    // between "after " and the semicolon.
    EXPECT_EQ(order, "before L2 L2;after ;");
    // One completion before the restart and one after it: the count carries over between runs.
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
        // Completing L1 already stores L2, yet the load that follows goes to L2 and not on to L3.
        // The next level is thus worked out from the loaded level, not from the stored identity.
        WorldGraphManager::TryCompleteLevel();
        WorldGraphManager::TryLoadNextLevel();
        ASSERT_TRUE(RunUntil([n] { return LevelLoaded(n); })) << n;
    }
    EXPECT_EQ(Manager().Data().CompletedLevelsCount.Value(), 3);
    // L1 is loaded again, but the number is 3: it follows the three completions, not the position
    // in the chain.
    EXPECT_EQ(Manager().Data().CurrentLevelNumber.Value(), 3);
    SceneHandle* previous = nullptr;
    // In a loop the entry has a predecessor too, so going back from L1 wraps round to L3.
    ASSERT_TRUE(Manager().TryGetPreviousLevel(previous));
    EXPECT_EQ(previous->GUID(), LevelGuid(3));
}

TEST_F(WorldGraphManagerTest, ButtonsAreDisabledWhileLoadingAndNextStaysDisabledOnTheLastLevel) {
    ContentFolder content;
    WriteLevels(content, 2, false);
    ASSERT_NE(Boot(), nullptr);
    using Type = WorldGraphEventInvokeButton::Type;
    struct Case {
        Type type;
        bool usableOnL1, usableOnL2;  // L2 is the last level of the ending chain
    };
    // Reload and Complete need just a loaded level. LoadNext also needs a successor, which L2
    // lacks, and LoadPrevious a predecessor, which L1 lacks.
    const Case cases[] = {
        {Type::Reload, true, true},
        {Type::LoadNext, true, false},
        {Type::Complete, true, true},
        {Type::LoadPrevious, false, true},
    };
    std::vector<CanvasGroup*> groups;
    WorldGraphEventInvokeButton* next = nullptr;
    for (const Case& c : cases) {
        GameObject& object = GameObject::Create("Button");
        object.AddComponent<Button>();
        groups.push_back(&object.AddComponent<CanvasGroup>());
        auto& button = object.AddComponent<WorldGraphEventInvokeButton>();
        button.SetButtonType(c.type);
        // No frame has run since Boot, so this refresh finds no current manager and has to disable
        // the button.
        button.RefreshState();
        if (c.type == Type::LoadNext) next = &button;
        // groups and next keep plain pointers into these objects, so they must survive the scene
        // changes between the levels.
        DontDestroyOnLoad(object);
    }
    // The member pointer picks the column of the table to compare with. With usableOnL2, for
    // example, LoadNext reads false and its group must be non-interactable at alpha 0.5. Entry i
    // of groups belongs to entry i of cases, as both follow the same order.
    auto expectState = [&](bool Case::*usable, const char* when) {
        for (std::size_t i = 0; i < groups.size(); ++i) {
            SCOPED_TRACE(testing::Message() << when << ", button " << i);
            const bool expected = cases[i].*usable;
            EXPECT_EQ(groups[i]->Interactable(), expected);
            EXPECT_FLOAT_EQ(groups[i]->Alpha(), expected ? 1.0f : 0.5f);
        }
    };
    for (CanvasGroup* group : groups) EXPECT_FALSE(group->Interactable()) << "no manager is current before the first level";
    ASSERT_TRUE(RunUntil([] { return LevelLoaded(1); }));
    expectState(&Case::usableOnL1, "on L1");

    next->GetGameObject().GetComponent<Button>()->Press();
    // Every frame from the press to the level's arrival, through the unload and the
    // environment's load, shows no usable button: completing in between would store progress
    // for no level.
    int framesLoading = 0;
    for (; framesLoading < 300 && !LevelLoaded(2); ++framesLoading) {
        engine->Tick();
        // The tick that brings L2 in also enables buttons again, so the loop must leave before the
        // checks below see that frame.
        if (LevelLoaded(2)) break;
        for (CanvasGroup* group : groups) {
            EXPECT_FALSE(group->Interactable()) << "frame " << framesLoading;
            EXPECT_FLOAT_EQ(group->Alpha(), next->DisabledAlpha());
        }
    }
    ASSERT_TRUE(LevelLoaded(2));
    // The break skips the increment, so this is the number of frames that were checked: if L2
    // arrives on the fifth tick, it is 4. More than one is required, or the loop would have proved
    // next to nothing.
    EXPECT_GT(framesLoading, 1);
    expectState(&Case::usableOnL2, "on L2");
}

TEST_F(WorldGraphManagerTest, AButtonOfAnUnknownKindRaises) {
    ContentFolder content;
    WriteLevels(content, 1, false);
    ASSERT_NE(Boot(), nullptr);
    // With a level loaded a manager is current, so neither call below can stop early for lack of
    // one.
    ASSERT_TRUE(RunUntil([] { return LevelLoaded(1); }));
    GameObject& object = GameObject::Create("Button");
    object.AddComponent<CanvasGroup>();
    auto& button = object.AddComponent<WorldGraphEventInvokeButton>();
    // The cast makes a value that neither Call nor RefreshState handles, and both must raise
    // instead of ignoring it.
    button.SetButtonType(static_cast<WorldGraphEventInvokeButton::Type>(4));
    EXPECT_THROW(button.Call(), std::out_of_range);
    EXPECT_THROW(button.RefreshState(), std::out_of_range);
}

TEST_F(WorldGraphManagerTest, TheLoadingLevelIsStoredBeforeItArrives) {
    ContentFolder content;
    WriteLevels(content, 2, false);
    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(RunUntil([] { return LevelLoaded(1); }));
    SceneHandle* second = nullptr;
    ASSERT_TRUE(Manager().TryGetNextLevel(second));
    ASSERT_TRUE(Manager().LoadLevel(*second));
    // RunUntil asks before each tick, so this stops at the first frame on which L2 is stored,
    // while the level slot is still empty.
    ASSERT_TRUE(RunUntil([&] { return Manager().Data().NextLevelGUID.Value() == LevelGuid(2); }));
    EXPECT_FALSE(WorldGraphManager::Level().Loaded()) << "a restart now resumes at L2";
    ASSERT_TRUE(RunUntil([] { return LevelLoaded(2); }));
}

TEST_F(WorldGraphManagerTest, MissingNeighboursAndReloadWithoutLevelLoadNothing) {
    ContentFolder content;
    WriteLevels(content, 2, false);
    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(RunUntil([] { return LevelLoaded(1); }));
    const LogCapture log;
    WorldGraphManager::TryLoadPreviousLevel();  // L1 is the entry of an ending chain
    EXPECT_FALSE(WorldGraphManager::IsLoading());
    WorldGraphManager::Level().Scene = nullptr;  // as between an unload and the next arrival
    int reloads = 0;
    const auto reload = WorldGraphManager::BeforeLevelReload.Subscribe([&](WorldGraphManager&, SceneHandle*, Scene*) { ++reloads; });
    WorldGraphManager::TryReloadLevel();
    WorldGraphManager::BeforeLevelReload.Unsubscribe(reload);
    // The one message comes from the call for the previous level. Reloading without a scene logs
    // nothing and does not raise its event either.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"WorldGraphManager (Levels): Previous level not found"});
    EXPECT_EQ(reloads, 0);
    EXPECT_FALSE(WorldGraphManager::IsLoading());
}

TEST_F(WorldGraphManagerTest, TheEntryLevelIsTheFirstBootScenePathOfTheGraphInAnyCase) {
    ContentFolder content;
    WriteLevels(content, 3, false);
    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(RunUntil([] { return LevelLoaded(1); }));
    struct Case {
        std::vector<std::string> paths;
        const char* entry;  // the handle's GUID, or null
        const char* line;
    };
    // In the first case Boot is no level of the graph and is passed over, SCENES/l2.json matches
    // L2 despite its case, and L3 comes too late. The log quotes the path as it was given. In the
    // second case nothing matches, and the entry found by the first case must be replaced by null.
    const Case cases[] = {
        {{"scenes/Boot.json", "SCENES/l2.json", "scenes/L3.json"}, "2", "WorldGraphManager (Levels): Entry level found: \"SCENES/l2.json\""},
        {{"scenes/Boot.json", "scenes/E1.json"}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const LogCapture log;
        Manager().BeforeStartScenesLoad(c.paths);
        const auto lines = log.Messages();
        if (c.entry) {
            ASSERT_NE(Manager().EntryLevel(), nullptr);
            EXPECT_EQ(Manager().EntryLevel()->GUID(), LevelGuid(std::stoi(c.entry)));
            EXPECT_EQ(lines, std::vector<std::string>{c.line});
        } else {
            EXPECT_EQ(Manager().EntryLevel(), nullptr);
            EXPECT_TRUE(lines.empty());
        }
        EXPECT_FALSE(WorldGraphManager::IsLoading()) << "nothing is loaded here";
    }
}

TEST_F(WorldGraphManagerTest, ClassWideOperationsWithoutACurrentManagerRaise) {
    ContentFolder content;
    WriteLevels(content, 1, false);
    // No frame is run after this, so no manager has become current when the call below is made.
    ASSERT_NE(Boot(), nullptr);
    try {
        WorldGraphManager::TryCompleteLevel();
        // FAIL returns from the test, so a call that does not throw cannot pass unnoticed.
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "No WorldGraphManager instance is active. Managers should be defined in project settings. Alos current "
                  "manager may be null in between scenes loading/unloading operations");
    }
}

}  // namespace
}  // namespace tether::test
