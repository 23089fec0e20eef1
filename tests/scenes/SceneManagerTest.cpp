/*
 * Boots an engine over a small written world and checks how the scene manager runs its start-up
 * sequence, calls its modules, answers load callbacks and tracks the active scene. A recording
 * module notes each step as a line of text, so order and scene lists can be compared in one go.
 * Tests with their own settings first write the content, then remove the authored settings asset,
 * register theirs and only then boot. Frames then lets the asynchronous loading proceed before
 * anything is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/scene/Boot.h"
#include "engine/scene/SceneLoader.h"
#include "scenes/SceneManager.h"
#include "scenes/SceneManagerModuleBase.h"
#include "scenes/WorldGraph.h"
#include "scenes/WorldGraphManager.h"
#include "tests/scenes/LevelContent.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether {

// Writes every step it is given.
class RecordingModule final : public SceneManagerModuleBase {
    TETHER_TYPE_INLINE(RecordingModule, SceneManagerModuleBase)

public:
    std::vector<std::string> steps;
    void Init() override { steps.push_back("init"); }
    void BeforeStartScenesLoad(const std::vector<std::string>& paths) override {
        std::string line = "before";
        for (const auto& p : paths) line += " " + p;
        steps.push_back(line);
    }
    void AfterAllStartScenesLoaded() override {
        std::string line = "after";
        // The paths are asked of SceneManager at this moment, unlike in the step before, which
        // records what it was handed. The line therefore shows what is really loaded.
        for (const auto& p : SceneManager::GetLoadedScenesPaths()) line += " " + p;
        steps.push_back(line);
    }
    void Destruct() override { steps.push_back("destruct"); }
};

namespace test {
namespace {

class SceneManagerTest : public EngineTest {
protected:
    // The run ends before the module it destructs goes away.
    ~SceneManagerTest() override { engine.reset(); }

    // Boots `content` with a settings asset made here: the boot chain of the authored init
    // graph and one recording module.
    void BootWith(ContentFolder& content, const char* initGraph) {
        settings.SetExecuteInitSequence(true);
        // The graph is loaded from the content folder, so WriteLevels has to run before this.
        settings.SetInitGraph(content.Assets().Load<WorldGraph>(initGraph));
        settings.SetManagers({&recorder});
        // Registration has to come before Boot, which starts the sequence these settings describe.
        settings.Register();
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_NE(Boot(), nullptr);
    }

    // Both are handed on by address. As fixture members they outlive the test body and are still
    // there when the destructor ends the engine.
    WorldGraphProjectSettings settings;
    RecordingModule recorder;
};

TEST_F(SceneManagerTest, AnInitGraphOfOneSceneLoadsNothingAndTheModulesGetAllFourSteps) {
    ContentFolder content;
    WriteLevels(content, 1, false, true, "");
    std::filesystem::remove(content.Root() / "settings/WorldGraph.json");  // made in code here
    BootWith(content, "graphs/Init.json");
    Frames(3);
    // The graph's single scene is the boot scene, which is already open, so both lists name it
    // alone. The fourth step is missing until the engine goes.
    EXPECT_EQ(recorder.steps, (std::vector<std::string>{"init", "before scenes/Boot.json", "after scenes/Boot.json"}));
    ASSERT_NE(SceneManager::Host::Instance(), nullptr);
    EXPECT_EQ(SceneManager::Host::Instance()->GetGameObject().GetName(), "scene_manager_engine");
    // Ending the engine here, and not in the fixture's destructor, lets the test still read the
    // last step.
    engine.reset();
    EXPECT_EQ(recorder.steps.back(), "destruct");
}

TEST_F(SceneManagerTest, ModulesAreToldOnlyOfTheScenesOpenAtBootThenTheStartScenesLoad) {
    ContentFolder content;
    WriteLevels(content, 1, false, true, "Extra");
    std::filesystem::remove(content.Root() / "settings/WorldGraph.json");
    BootWith(content, "graphs/Init.json");
    Frames(2);
    // Extra belongs to the start chain but is not open at boot, so it appears only in the second
    // list.
    EXPECT_EQ(recorder.steps, (std::vector<std::string>{"init", "before scenes/Boot.json",
                                                         "after scenes/Boot.json scenes/Extra.json"}));
}

TEST_F(SceneManagerTest, WithoutAnInitGraphTheStepsStillRun) {
    ContentFolder content;
    WriteLevels(content, 1, false);
    std::filesystem::remove(content.Root() / "settings/WorldGraph.json");
    settings.SetExecuteInitSequence(true);
    settings.SetManagers({&recorder});
    settings.Register();
    ASSERT_NE(Boot(), nullptr);
    Frames(2);
    // The three are init, before and after; destruct would come only with the end of the engine.
    EXPECT_EQ(recorder.steps.size(), 3u);
}

TEST_F(SceneManagerTest, WithoutTheSettingsFileTheBootSaysThatNoLevelWillLoad) {
    ContentFolder content;
    WriteLevels(content, 1, false, true, "");
    std::filesystem::remove(content.Root() / "settings/WorldGraph.json");
    // The capture has to exist before Boot, since the message is logged during start-up.
    LogCapture log(LogLevel::Error);
    ASSERT_NE(Boot(), nullptr);  // the boot scene still runs
    Frames(2);
    EXPECT_EQ(log.Count("content/settings/WorldGraph.json: not found: no WorldGraphProjectSettings asset in settings/, "
                        "so the start-up sequence does not run and no level loads"),
              1);
    // Without settings the sequence never starts, so no host object is made either.
    EXPECT_EQ(SceneManager::Host::Instance(), nullptr);
}

TEST_F(SceneManagerTest, LoadCallbacksAreKeyedByTheExactPath) {
    ContentFolder content;
    WriteLevels(content, 1, false);
    std::filesystem::remove(content.Root() / "settings/WorldGraph.json");
    BootWith(content, "graphs/Init.json");
    Frames(2);
    SceneHandle exact, otherCase;
    exact.SetBuildPath("scenes/Extra.json");
    otherCase.SetBuildPath("scenes/EXTRA.json");
    int exactCalls = 0, otherCalls = 0;
    const LogCapture log(LogLevel::Error);  // the other-case file does not exist; its load is refused
    SceneManager::Host::RunRoutine(SceneManager::LoadSceneAsync(otherCase, LoadSceneMode::Additive,
                                                                  [&](Scene&, LoadSceneMode) { ++otherCalls; }));
    SceneManager::Host::RunRoutine(SceneManager::LoadSceneAsync(exact, LoadSceneMode::Additive,
                                                                  [&](Scene&, LoadSceneMode) { ++exactCalls; }));
    // Both requests for the path are made before any frame runs, so two callbacks wait under one
    // key. If they stayed registered after being called, the second load would call them again and
    // the count would pass 2.
    SceneManager::Host::RunRoutine(SceneManager::LoadSceneAsync(exact, LoadSceneMode::Additive,
                                                                  [&](Scene&, LoadSceneMode) { ++exactCalls; }));
    Frames(10);
    EXPECT_EQ(exactCalls, 2) << "both requests are answered by the first completed load";
    EXPECT_EQ(otherCalls, 0);
    EXPECT_TRUE(log.Has("scenes/EXTRA.json")) << log.All();
    // Comparing a handle with a path ignores case, unlike the keys of the callbacks above.
    EXPECT_TRUE(SceneManager::Compare(otherCase, "scenes/extra.json"));
}

TEST_F(SceneManagerTest, ActiveHandleFollowsTheActiveScene) {
    ContentFolder content;
    WriteLevels(content, 1, false, true, "Extra");
    std::filesystem::remove(content.Root() / "settings/WorldGraph.json");
    BootWith(content, "graphs/Init.json");
    Frames(2);
    SceneHandle extra;
    extra.SetBuildPath("scenes/Extra.json");
    Scene* boot = SceneManager::GetActiveScene();
    ASSERT_NE(boot, nullptr);
    // The scene is already active, so the call changes nothing and does not take over the handle
    // passed with it, as the next check shows.
    EXPECT_FALSE(SceneManager::SetActiveScene(*boot, &extra)) << "already active";
    EXPECT_EQ(SceneManager::ActiveHandle(), nullptr);
    EXPECT_TRUE(SceneManager::SetActiveScene(extra));
    EXPECT_EQ(SceneManager::ActiveHandle(), &extra);
    // This bypasses SceneManager. The remembered handle must not outlast the scene it stood for,
    // so it reads as null again.
    engine->SetActiveScene(*boot);  // made active by other means
    EXPECT_EQ(SceneManager::ActiveHandle(), nullptr);

    SceneHandle missing;
    missing.SetBuildPath("scenes/Nowhere.json");
    // A fresh capture, so that the single expected line can only come from the failed call below.
    const LogCapture log;
    EXPECT_FALSE(SceneManager::SetActiveScene(missing));
    ASSERT_EQ(log.Lines().size(), 1u) << log.All();
    EXPECT_TRUE(log.Lines()[0].message.starts_with("SceneManager (SceneManager): Scene for handle")) << log.All();
    EXPECT_TRUE(log.Lines()[0].message.ends_with("not found!")) << log.All();

    SceneHandle unbuilt;
    // The path is the same, but the handle is marked as not in the build, and such a handle
    // matches no scene.
    unbuilt.SetBuildPath("scenes/Extra.json", false);
    EXPECT_FALSE(SceneManager::Compare(unbuilt, "scenes/Extra.json"));
    std::vector<SceneHandle*> handles{&extra, &missing};
    std::vector<SceneHandle*> left;
    // Except gives the handles whose scene is not in the second list. Extra is loaded and drops
    // out, missing stays.
    for (SceneHandle* h : SceneManager::Except(handles, SceneManager::GetLoadedScenesPaths())) left.push_back(h);
    EXPECT_EQ(left, std::vector<SceneHandle*>{&missing});
    left.clear();
    // The same question asked with scenes in place of paths must give the same answer.
    for (SceneHandle* h : SceneManager::Except(handles, std::vector<const Scene*>{boot, SceneManager::GetSceneFromHandle(extra)}))
        left.push_back(h);
    EXPECT_EQ(left, std::vector<SceneHandle*>{&missing});
}

TEST_F(SceneManagerTest, AManagerWithoutGraphStopsTheModuleInitialisation) {
    ContentFolder content;
    WriteLevels(content, 1, false);
    std::filesystem::remove(content.Root() / "settings/WorldGraph.json");
    WorldGraphManager graphless;
    graphless.SetName("Graphless");
    settings.SetExecuteInitSequence(true);
    settings.SetUseGraphs(true);
    // The order matters: the manager without a graph comes first, so its error is raised before
    // the recorder's turn.
    settings.SetManagers({&graphless, &recorder});
    settings.Register();
    const LogCapture exceptions(LogLevel::Exception);
    ASSERT_NE(Boot(), nullptr);
    Frames(3);
    // One line after three frames also shows that the failed pass is not tried again each frame.
    ASSERT_EQ(exceptions.Lines().size(), 1u) << exceptions.All();
    EXPECT_TRUE(exceptions.Has("Graph not assigned!.")) << exceptions.All();
    EXPECT_TRUE(recorder.steps.empty()) << "the error ends the pass before the next module";
}

TEST_F(SceneManagerTest, ManagersDoNothingWhenGraphsAreOff) {
    ContentFolder content;
    WriteLevels(content, 1, false);
    std::filesystem::remove(content.Root() / "settings/WorldGraph.json");
    // This manager does have a graph, so only the switch below can keep it idle.
    auto* manager = content.Assets().Load<WorldGraphManager>("managers/Levels.json");
    ASSERT_NE(manager, nullptr);
    settings.SetExecuteInitSequence(true);
    settings.SetUseGraphs(false);
    settings.SetManagers({manager, &recorder});
    settings.Register();
    ASSERT_NE(Boot(), nullptr);
    // Ten frames leave time for a level to load, so that its absence below means something. The
    // recorder still gets its three steps, as the switch concerns graphs and not modules.
    Frames(10);
    EXPECT_EQ(recorder.steps.size(), 3u);
    EXPECT_EQ(manager->GraphSelector(), nullptr);
    EXPECT_EQ(engine->FindSceneByPath("scenes/L1.json"), nullptr);
}

}  // namespace
}  // namespace test
}  // namespace tether
