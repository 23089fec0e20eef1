/*
 * Drives the sub-system boot from settings to teardown and checks the order of calls as a list of
 * strings. The recording sub-systems append to one global log, which the fixture empties before
 * each test. Settings must be registered before the init step reads them; the spawned updater then
 * does the setup, the frames bring start and update, and resetting the engine brings destroy. The
 * file-based tests feed the same path from JSON through an asset database pointed at a temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/SubSystem.h"
#include "core/SubSystemsInitializer.h"
#include "core/SubSystemsProjectSettings.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Startup.h"
#include "engine/scene/Boot.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether {

// Every call the recording sub-systems received, as "<name> <call>".
std::vector<std::string> gSubSystemLog;

// Writes every call it receives, and from SetupRefrences every start and update, to the log.
class RecordingSubSystem final : public SubSystem {
    TETHER_TYPE(RecordingSubSystem, SubSystem)

public:
    void Init() override { Write("init"); }
    // Both handlers capture a bare this, so the sub-system has to stay alive for as long as the
    // updater can still fire them.
    void SetupRefrences(SubSystemsInitializer::IUpdater& updater) override {
        Write("setup");
        updater.OnStart().Subscribe([this] { Write("start"); });
        updater.OnUpdate().Subscribe([this] { Write("update"); });
    }
    void Destory() override { Write("destroy"); }

private:
    // The object's name is the prefix, so an unnamed sub-system could not be told apart in the
    // log: "system0" and "init" give "system0 init".
    void Write(const std::string& what) { gSubSystemLog.push_back(GetName() + " " + what); }
};
TETHER_REGISTER(RecordingSubSystem) {}

// Counts OnLoad calls, which lets a test see that registering an asset runs it once.
class CountingSettings final : public ProjectSettingsAsset<CountingSettings> {
    TETHER_TYPE(CountingSettings, ProjectSettingsAsset<CountingSettings>)

public:
    int loads = 0;

protected:
    void OnLoad() override { ++loads; }
};
TETHER_REGISTER(CountingSettings) {}

namespace {

class SubSystemsTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The log outlives a test, so lines of the test before would otherwise show up in this
        // one's comparisons.
        log.clear();
        for (int i = 0; i < 3; ++i) systems[i].SetName("system" + std::to_string(i));
    }

    // Fills the list before registering, so whoever reads the registered settings finds them
    // complete. A null entry is accepted here and only matters at init.
    void Configure(std::vector<Ref<SubSystem>> list) {
        settings.SetSubSystems(std::move(list));
        settings.Register();
    }

    // How often `what` was written.
    long Count(const std::string& what) const { return std::count(log.begin(), log.end(), what); }

    // Bound to the global rather than a copy, because sub-systems created from files know nothing
    // of the fixture and write there too.
    std::vector<std::string>& log = gSubSystemLog;
    RecordingSubSystem systems[3];
    SubSystemsProjectSettings settings;
};

TEST_F(SubSystemsTest, BootOrderFromInitToTheFirstFrames) {
    Configure({&systems[0], &systems[1]});
    StartupHooks::Run(StartupStage::B);
    EXPECT_EQ(log, (std::vector<std::string>{"system0 init", "system1 init"}));

    // Stage C makes the updater and runs the setups. It needs the sub-systems that stage B
    // started.
    StartupHooks::Run(StartupStage::C);
    GameObject* updaterObject = GameObject::Find("subsystems_updater");
    ASSERT_NE(updaterObject, nullptr);
    EXPECT_EQ(updaterObject->GetScene(), &engine->PersistentScene());

    // Start comes once for the whole list before the first update, then each frame updates in list
    // order: 2 inits, 2 setups, 2 starts and 3 x 2 updates make the 12 lines.
    Frames(3);
    const std::vector<std::string> expected = {
        "system0 init",   "system1 init",   "system0 setup",  "system1 setup",  "system0 start",  "system1 start",
        "system0 update", "system1 update", "system0 update", "system1 update", "system0 update", "system1 update",
    };
    EXPECT_EQ(log, expected);
}

TEST_F(SubSystemsTest, AnEmptyEntryStopsStageBAtItsIndex) {
    // The gap sits between two valid entries, which shows that init stops there: index 0 has
    // already run and index 2 is not reached.
    Configure({&systems[0], nullptr, &systems[2]});
    // Caught by hand because the message is compared too, and the index in it has to be the
    // position in the list.
    try {
        SubSystemsInitializer::InitializeSubsystems();
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "SubSystem at index 1 is null! Check your project settings.");
    }
    EXPECT_EQ(log, (std::vector<std::string>{"system0 init"}));

    // Through the boot the error is logged and the other hooks go on; the sub-system that was
    // never started is neither referenced nor stopped.
    log.clear();
    const test::LogCapture exceptions(LogLevel::Exception);
    StartupHooks::Run(StartupStage::B);
    ASSERT_EQ(exceptions.Lines().size(), 1u) << exceptions.All();
    EXPECT_TRUE(exceptions.Has("SubSystem at index 1 is null! Check your project settings.")) << exceptions.All();
    // system0 has now been through init twice, yet setup and destroy appear once below, so the
    // second attempt did not add it to the started list again.
    SubSystemsInitializer::SpawnInstance();
    engine.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"system0 init", "system0 setup", "system0 destroy"}));
}

// With no entries the updater is still made and ticked, so callers can rely on SpawnInstance
// returning an object.
TEST_F(SubSystemsTest, EmptyListStillMakesThePersistentUpdater) {
    Configure({});
    SubSystemsInitializer::InitializeSubsystems();
    SubSystemsInitializer::Updater& updater = SubSystemsInitializer::SpawnInstance();
    EXPECT_TRUE(updater.SubSystems().empty());
    EXPECT_EQ(updater.GetGameObject().GetName(), "subsystems_updater");
    Frames(2);
    engine.reset();
    EXPECT_TRUE(log.empty());
}

TEST_F(SubSystemsTest, SceneChangesKeepTheUpdaterAndDestructionStopsInListOrder) {
    Configure({&systems[0], &systems[1], &systems[2]});
    SubSystemsInitializer::InitializeSubsystems();
    SubSystemsInitializer::SpawnInstance();
    Frames(1);

    // Replace the scene, as a single load does.
    Scene& first = *engine->GetActiveScene();
    // The next scene is made active before the first is unloaded, so the engine has an active
    // scene throughout. The updater survives because it lives in the persistent scene.
    Scene& next = engine->CreateScene("Next");
    engine->SetActiveScene(next);
    engine->UnloadSceneNow(first);
    Frames(1);
    ASSERT_NE(GameObject::Find("subsystems_updater"), nullptr);
    EXPECT_EQ(Count("system0 destroy"), 0);
    // One frame before the change and one after it: 2 updates, so none was lost or doubled.
    EXPECT_EQ(Count("system2 update"), 2);

    // Leaves only the teardown lines to compare. They come in list order, not in reverse.
    log.clear();
    engine.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"system0 destroy", "system1 destroy", "system2 destroy"}));
}

TEST_F(SubSystemsTest, MissingSettingsStartNothing) {
    {
        // The inner block destroys the asset while it is the registered one. The fixture's own
        // settings are left unregistered here, so nothing takes its place.
        SubSystemsProjectSettings gone;
        gone.Register();
    }
    EXPECT_EQ(SubSystemsProjectSettings::Get(), nullptr) << "a destroyed settings asset reads as none";
    SubSystemsInitializer::InitializeSubsystems();
    EXPECT_TRUE(SubSystemsInitializer::SpawnInstance().SubSystems().empty());
}

// Settings and sub-systems as authored files in a content folder of the test's own.
class SettingsFilesTest : public SubSystemsTest {
protected:
    void SetUp() override {
        SubSystemsTest::SetUp();
        root = std::filesystem::path(Application::PersistentDataPath()) / "content";
        // Clears what an interrupted run may have left, before the database is pointed at the
        // folder.
        std::filesystem::remove_all(root);
        AssetDatabase::ResetMain(root);
    }
    void TearDown() override {
        SubSystemsTest::TearDown();
        // The database goes back to the shipped content before the folder is deleted, so later
        // tests do not look into a missing one.
        AssetDatabase::ResetMain(Application::ContentPath());
        std::filesystem::remove_all(root);
    }
    // The parent folders come first because an ofstream does not create them. The temporary stream
    // closes at the end of its statement, so the text is written out on return.
    void WriteFile(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }

    std::filesystem::path root;
};

TEST_F(SettingsFilesTest, LoadedSettingsRegisterAndNameTheirSubSystems) {
    // Covers both ways to name an asset, a plain string and an object with a path. The null keeps
    // its place, so the list has 3 entries and indices match the file.
    WriteFile("settings/SubSystems.json", R"({"type": "SubSystemsProjectSettings",
        "subSystems": ["systems/save.json", null, {"path": "systems/audio.json"}]})");
    WriteFile("systems/save.json", R"({"type": "RecordingSubSystem"})");
    WriteFile("systems/audio.json", R"({"type": "RecordingSubSystem"})");
    EXPECT_EQ(AssetDatabase::Main().Preload("settings"), 1u);

    const SubSystemsProjectSettings* loaded = SubSystemsProjectSettings::Get();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetPath(), "settings/SubSystems.json");
    ASSERT_EQ(loaded->SubSystems().size(), 3u);
    EXPECT_EQ(loaded->SubSystems()[1], nullptr);

    EXPECT_THROW(SubSystemsInitializer::InitializeSubsystems(), std::runtime_error);
    // The name "save" comes from the file name, as the JSON gives none. The null at index 1 then
    // stops init before audio.
    EXPECT_EQ(log, (std::vector<std::string>{"save init"}));
}

TEST_F(SubSystemsTest, TheShippedContentBoots) {
    AssetDatabase::ResetMain(Application::ContentPath());
    // Opened before Boot, so a single warning anywhere in the shipped content's start fails the
    // test.
    const test::LogCapture problems(LogLevel::Warning);
    Scene* first = Boot();

    EXPECT_NE(first, nullptr);
    EXPECT_TRUE(problems.Empty()) << problems.All();
    ASSERT_NE(SubSystemsProjectSettings::Get(), nullptr);
    EXPECT_EQ(SubSystemsProjectSettings::Get()->GetPath(), "settings/SubSystems.json");
    const GameObject* updater = GameObject::Find("subsystems_updater");
    ASSERT_NE(updater, nullptr);
    EXPECT_EQ(updater->GetScene(), &engine->PersistentScene());
}

// Each asset ends with one load: registering the second does not run OnLoad on the first again.
TEST(ProjectSettingsAsset, ALaterAssetReplacesTheInstanceAndRunsItsOnLoad) {
    EXPECT_EQ(CountingSettings::Get(), nullptr);
    CountingSettings first, second;
    first.Register();
    EXPECT_EQ(CountingSettings::Get(), &first);
    second.Register();
    EXPECT_EQ(CountingSettings::Get(), &second);
    EXPECT_EQ(first.loads, 1);
    EXPECT_EQ(second.loads, 1);
}

}  // namespace
}  // namespace tether
