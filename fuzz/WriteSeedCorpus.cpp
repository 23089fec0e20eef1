// Writes the seed corpus of the save decoder: real save files made by the save system, one of
// each kind the game writes (the static container with every value kind, a data-model save,
// a package), plus the backup a second save leaves.
//
//     write_seed_corpus <corpus folder>
#include <cstdio>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "mvvm/DataModel.h"
#include "mvvm/PropertyMembers.h"
#include "saving/DataModelSave.h"
#include "saving/SavePackage.h"
#include "saving/SaveSystem.h"
#include "saving/StaticContainer.h"

// Fills two data models and the static container, saves them twice in a temporary folder and
// copies the result out. Wrong usage returns 2; a filesystem failure throws, because the calls
// used here take no error_code.
int main(int argc, char** argv) {
    using namespace tether;
    namespace fs = std::filesystem;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const fs::path data = fs::temp_directory_path() / "tether-seed-corpus";
    // Leftovers of an earlier run must go first, since the copy loop at the end takes each entry
    // it finds in the save folder.
    fs::remove_all(data);
    Log::SetEchoToStderr(false);
    // Set before the engine and the save system are created, so neither can pick up another path
    // first.
    Application::SetPersistentDataPath(data.string());
    Engine engine;

    // The scene-manager model as shipped, and a settings model.
    DataModel progressModel;
    progressModel.SetGUID("9029d2dc-359f-fcb4-d89b-af599560acdf");
    auto& next = progressModel.AddMember<StringProperty>("c6d935ea-c436-42ef-a16c-a954a79bc7ea", "NextSceneGUID");
    auto& completed = progressModel.AddMember<IntProperty>("5136bdb1-26bc-4a1c-8003-be0740dd07ca", "CompletedLevelsCount");
    auto& current = progressModel.AddMember<IntProperty>("6a6e5c2f-cab8-433d-adab-abc8fcece6c6", "CurrentLevelNumber");
    DataModel settingsModel;
    settingsModel.SetGUID("settings-model");
    auto& volume = settingsModel.AddMember<FloatProperty>("volume", "Volume");
    auto& haptics = settingsModel.AddMember<BoolProperty>("haptics", "Haptics");
    auto& seed = settingsModel.AddMember<LongProperty>("seed", "Seed");
    auto& scale = settingsModel.AddMember<DoubleProperty>("scale", "Scale");
    // The fold over the comma operator sets the flag on each argument in turn, so one call covers
    // properties of different types.
    auto saved = [](auto&... properties) { (properties.SetSaveStateFlag(true), ...); };
    saved(next, completed, current, volume, haptics, seed, scale);
    next.SetValue("1f0e3d8c-aaaa-4bbb-8ccc-0123456789ab");
    completed.SetValue(4);
    current.SetValue(5);
    volume.SetValue(0.75f);
    haptics.SetValue(true);
    // 2 to the power 40 is 1099511627776, which does not fit in 32 bits, so this seed exercises
    // the wide integer path.
    seed.SetValue(std::int64_t(1) << 40);
    // One third has no finite binary form, so it fills the whole mantissa of the double, unlike
    // 0.75, which is exact.
    scale.SetValue(1.0 / 3.0);

    DataModelSave progress;
    progress.SetSaveID(SaveID("progress"));
    progress.SetModels({Ref<DataModel>(&progressModel)});
    DataModelSave settings;
    settings.SetSaveID(SaveID("settings"));
    settings.SetModels({Ref<DataModel>(&settingsModel)});
    // The settings save is not handed to the save system itself; it is reached through this
    // package.
    SavePackage package;
    package.SetSaveID(SaveID("package"));
    package.SetSubSaves({Ref<SaveableBase>(&settings)});

    SaveSystem system;
    system.SetLogEvents(false);
    system.SetSaves({Ref<SaveableBase>(&progress), Ref<SaveableBase>(&package)});
    system.Init();
    StaticContainer& container = *SaveSystem::Container();
    container.SetInt("coins", 120);
    container.SetFloat("sensitivity", 1.5f);
    container.SetBool("tutorialDone", true);
    // The check mark takes three bytes in UTF-8, so these five characters are seven bytes long.
    container.SetString("player", "Ada ✓");
    container.SetValue("spawn", Vector3(1.5f, 0, -2));
    container.SetValue("cell", Vector3Int(3, -1, 7));
    container.SetValue("aim", Quaternion(0.7071f, 0, 0.7071f, 0));
    // The negative counterpart, -1099511627776, also needs more than 32 bits.
    container.SetValue("big", std::int64_t(-1) << 40);
    container.SetValue("none", SaveValue());
    system.SaveAll();
    // Going from 4 to 5 makes the new progress file differ from the backup that the second save
    // leaves.
    completed.SetValue(5);
    system.SaveAll();  // leaves the first file as progress.save.bak

    fs::create_directories(argv[1]);
    // Overwriting lets the tool run again on the same folder; files there under other names are
    // left alone.
    for (const auto& entry : fs::directory_iterator(system.CurrentSavePath()))
        fs::copy_file(entry.path(), fs::path(argv[1]) / entry.path().filename(), fs::copy_options::overwrite_existing);
    fs::remove_all(data);
    return 0;
}
