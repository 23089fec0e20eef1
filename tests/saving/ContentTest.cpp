#include <gtest/gtest.h>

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
              "SaveSystem: Next Saves is loaded: \nSTATIC_CONTAINER WITH DEFAULT VALUE\nprogress WITH DEFAULT VALUE\n");

    auto* model = assets.Load<DataModel>("models/SceneManagerModel.json");
    ASSERT_NE(model, nullptr);
    DataModelMember* completion = model->FindMember("676dad7c-b7b5-42fc-82cc-493ce0119219");
    ASSERT_NE(dynamic_cast<DataModelEvent<>*>(completion), nullptr);
    dynamic_cast<DataModelEvent<>*>(completion)->Invoke();
    EXPECT_TRUE(fs::exists(SaveFile("progress")));
    const auto file = system->LoadFile("progress");
    ASSERT_TRUE(file.has_value());
    const auto entries = SaveFileTraits<std::vector<AdaptableSave::Entry>>::FromValue(*file);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, model->GUID());
    EXPECT_EQ(DataModelSave::ValueToState(entries[0].value).size(), 3u);  // the three saved members
    system->Destory();
}

}  // namespace
}  // namespace tether::test
