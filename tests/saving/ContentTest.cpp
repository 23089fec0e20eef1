/*
 * Loads settings and saves from JSON content and checks how the save system behaves on them. One
 * test uses the shipped content through the main asset database, starts the subsystems and follows
 * one event through to the saved file. The other writes a small content folder with usable and
 * unusable names, then compares the errors logged on loading and the files written by SaveAll.
 * Both read the log, so the order of loading, checking and initializing matters.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/SubSystemsInitializer.h"
#include "core/SubSystemsProjectSettings.h"
#include "engine/assets/AssetDatabase.h"
#include "mvvm/DataModel.h"
#include "tests/saving/SaveTestSupport.h"

namespace tether::test {
namespace {

// The shipped settings start the save system over the scene-manager model, and completing a
// level saves it.
TEST_F(SaveTest, TheShippedSettingsStartTheSaveSystem) {
    AssetDatabase& assets = AssetDatabase::Main();
    // Preloading comes first so that the loop below sees what loading the settings logged; a
    // warning fails the test without ending it.
    assets.Preload("settings");
    const SubSystemsProjectSettings* settings = SubSystemsProjectSettings::Get();
    for (const auto& line : log.Lines())
        if (line.level >= LogLevel::Warning) ADD_FAILURE() << line.message;
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->SubSystems().size(), 1u);
    auto* system = dynamic_cast<SaveSystem*>(settings->SubSystems()[0].Get());
    ASSERT_NE(system, nullptr);
    SubSystemsInitializer::InitializeSubsystems();
    EXPECT_EQ(Last("SaveSystem: Next Saves is loaded"),
              "SaveSystem: Next Saves is loaded: \nSTATIC_CONTAINER WITH DEFAULT VALUE\nprogress WITH DEFAULT VALUE\nsettings WITH DEFAULT VALUE\n");

    auto* model = assets.Load<DataModel>("models/SceneManagerModel.json");
    ASSERT_NE(model, nullptr);
    // A missing member needs no check of its own: dynamic_cast of a null pointer gives null, which
    // the assertion catches.
    DataModelMember* completion = model->FindMember("676dad7c-b7b5-42fc-82cc-493ce0119219");
    ASSERT_NE(dynamic_cast<DataModelEvent<>*>(completion), nullptr);
    dynamic_cast<DataModelEvent<>*>(completion)->Invoke();
    // No frames run in between, so the event must save before Invoke returns.
    EXPECT_TRUE(fs::exists(SaveFile("progress")));
    const auto file = system->LoadFile("progress");
    ASSERT_TRUE(file.has_value());
    const auto entries = SaveFileTraits<std::vector<AdaptableSave::Entry>>::FromValue(*file);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, model->GUID());
    EXPECT_EQ(DataModelSave::ValueToState(entries[0].value).size(), 3u);  // the three saved members
    // The system is reached through the project settings and not owned by the test, so it has to
    // be shut down here.
    system->Destory();
}

// Names that cannot name a file are reported once, when the settings load, with the file and
// the field; the saves that can be written still are, and the summary lists only those.
TEST_F(SaveTest, UnusableSaveIdsAndFoldersAreReportedWhenTheSettingsLoad) {
    const fs::path content = fs::path(Application::PersistentDataPath()) / "names" / "content";
    fs::remove_all(content);
    // The temporary stream closes at the end of its statement, so the text is written out before
    // anything loads the file.
    auto write = [&](const std::string& file, const std::string& text) {
        fs::create_directories((content / file).parent_path());
        std::ofstream(content / file) << text;
    };
    write("models/m.json", R"({"type": "DataModel", "guid": "0f8fad5b-d9cb-469f-a165-70867728950e", "members": []})");
    write("saves/spaced.json", R"({"type": "DataModelSave", "saveID": {"saveID": "Player Progress"}, "models": ["models/m.json"]})");
    write("saves/unnamed.json", R"({"type": "DataModelSave"})");
    write("saves/good.json", R"({"type": "DataModelSave", "saveID": {"saveID": "progress"}})");
    write("saves/guid.json", R"({"type": "DataModelSave", "saveID": {"idType": "GUID", "GUID": "a/b"}})");
    write("settings/SaveSystem.json", R"({"type": "SaveSystem",
        "subFolders": [{"name": "save/"}, {"name": "../up"}],
        "autosavingSettings": {"autosaveInterval": {"enabled": false}},
        "saves": ["saves/spaced.json", "saves/unnamed.json", "saves/good.json", "saves/guid.json"]})");
    AssetDatabase assets(content);
    auto* system = assets.Load<SaveSystem>("settings/SaveSystem.json");
    ASSERT_NE(system, nullptr);
    // The folder error comes first, then those of the saves in their listed order. The comparison
    // is exact, so a repeated message fails too, and "save/" must pass despite its trailing slash.
    const std::vector<std::string> expected = {
        "SaveSystem: settings/SaveSystem.json: subFolders[1].name: \"../up\" cannot name a save folder: only "
        "letters, digits, '_', '-' and '.' are allowed",
        "SaveSystem: saves/spaced.json: saveID.saveID: \"Player Progress\" cannot name a save file: only letters, "
        "digits, '_', '-' and '.' are allowed",
        "SaveSystem: saves/unnamed.json: saveID.saveID: \"\" cannot name a save file: it is empty",
        "SaveSystem: saves/guid.json: saveID.GUID: \"a/b\" cannot name a save file: only letters, digits, '_', "
        "'-' and '.' are allowed",
    };
    std::vector<std::string> errors;
    for (const auto& line : log.Lines())
        if (line.level >= LogLevel::Error) errors.push_back(line.message);
    EXPECT_EQ(errors, expected);

    system->Init();
    system->SaveAll();
    EXPECT_EQ(Last("SaveSystem: Next Saves is saved: "), "SaveSystem: Next Saves is saved: \nSTATIC_CONTAINER\nprogress\n");
    EXPECT_EQ(FilesIn(Root() / "save"), (std::vector<std::string>{"STATIC_CONTAINER.save", "progress.save"}));
    // Stops the system while the local asset database it was loaded from still exists.
    system->Destory();
}

}  // namespace
}  // namespace tether::test
