// SaveAll of the shipped game's saves (the container, "progress" and "settings", as the shipped
// settings declare them) and of a large data-model save (10 models of 100 saved members: ints,
// floats, flags and short texts), with nothing changed since the last save, with one save
// changed and with every save changed; with and without fsync. Then what an unchanged save
// still costs: turning the state into bytes. And LoadAll.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "mvvm/DataModel.h"
#include "mvvm/PropertyMembers.h"
#include "saving/DataModelSave.h"
#include "saving/SaveFileIO.h"
#include "saving/SaveSystem.h"
#include "saving/StaticContainer.h"

namespace tether {
namespace {

namespace fs = std::filesystem;

enum Change { kNothing = 0, kOneSave = 1, kEverySave = 2 };

fs::path FreshDataFolder() {
    const fs::path data = fs::temp_directory_path() / "tether-save-bench";
    fs::remove_all(data);
    Application::SetPersistentDataPath(data.string());
    Log::SetEchoToStderr(false);
    return data;
}

// The shipped save system over the shipped models, saved once.
struct ShippedGame {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    SaveSystem* system = nullptr;
    IntProperty* completedLevels = nullptr;
    BoolProperty* vibration = nullptr;

    ShippedGame() {
        FreshDataFolder();
        AssetDatabase::ResetMain(TETHER_BENCH_CONTENT_DIR);
        AssetDatabase& assets = AssetDatabase::Main();
        system = assets.Load<SaveSystem>("settings/SaveSystem.json");
        DataModel* progress = assets.Load<DataModel>("models/SceneManagerModel.json");
        DataModel* settings = assets.Load<DataModel>("models/SettingsModel.json");
        if (!system || !progress || !settings) return;
        completedLevels = dynamic_cast<IntProperty*>(progress->FindMember("5136bdb1-26bc-4a1c-8003-be0740dd07ca"));
        vibration = dynamic_cast<BoolProperty*>(settings->FindMember("98675226-7935-497f-9e51-b63d1a622285"));
        system->Init();
        system->SaveAll();
    }
    ~ShippedGame() {
        if (system) system->Destory();
    }
    bool Ready() const { return system && completedLevels && vibration; }

    void Change(int what, int iteration) {
        if (what == kNothing) return;
        completedLevels->SetValueWithoutNotify(iteration);
        if (what == kOneSave) return;
        vibration->SetValueWithoutNotify(iteration % 2 == 0);
        SaveSystem::Container()->SetInt("saves", iteration);
    }
};

// One data-model save of 10 models of 100 saved members, saved once.
struct LargeGame {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    std::vector<std::unique_ptr<DataModel>> models;
    std::vector<IntProperty*> firsts;  // the first member of each model
    DataModelSave progress;
    SaveSystem system;

    LargeGame() {
        FreshDataFolder();
        std::vector<Ref<DataModel>> refs;
        for (int m = 0; m < 10; ++m) {
            auto model = std::make_unique<DataModel>();
            model->SetGUID("model-" + std::to_string(m));
            for (int i = 0; i < 100; ++i) {
                char guid[32];
                std::snprintf(guid, sizeof guid, "m%d-member-%d", m, i);
                switch (i % 4) {
                    case 0: {
                        auto& p = model->AddMember<IntProperty>(guid);
                        p.SetSaveStateFlag(true);
                        p.SetValue(i * 1000);
                        if (i == 0) firsts.push_back(&p);
                        break;
                    }
                    case 1: {
                        auto& p = model->AddMember<FloatProperty>(guid);
                        p.SetSaveStateFlag(true);
                        p.SetValue(i * 0.5f);
                        break;
                    }
                    case 2: {
                        auto& p = model->AddMember<BoolProperty>(guid);
                        p.SetSaveStateFlag(true);
                        p.SetValue(true);
                        break;
                    }
                    default: {
                        auto& p = model->AddMember<StringProperty>(guid);
                        p.SetSaveStateFlag(true);
                        char text[16];
                        std::snprintf(text, sizeof text, "level-%d", i);
                        p.SetValue(text);
                    }
                }
            }
            refs.emplace_back(model.get());
            models.push_back(std::move(model));
        }
        progress.SetSaveID(SaveID("progress"));
        progress.SetModels(refs);
        system.SetLogEvents(false);
        system.GetAutosavingSettings().autosaveInterval.enabled = false;
        system.SetSaves({Ref<SaveableBase>(&progress)});
        system.Init();
        system.SaveAll();
    }

    // One save is "progress"; every save adds the container.
    void Change(int what, int iteration) {
        if (what == kNothing) return;
        for (IntProperty* first : firsts) first->SetValueWithoutNotify(iteration);
        if (what == kEverySave) SaveSystem::Container()->SetInt("saves", iteration);
    }
};

// The change is made inside the timed loop: it costs nanoseconds, pausing the timer costs more.
template <typename GameT>
void SaveAllAfter(benchmark::State& state, SaveSystem& system, GameT& game) {
    const int what = static_cast<int>(state.range(0));
    int iteration = 0;
    for (auto _ : state) {
        game.Change(what, ++iteration);
        system.SaveAll();
    }
}

void BM_SaveAllShipped(benchmark::State& state) {
    SaveFileIO::SetSync(state.range(1) != 0);
    ShippedGame game;
    if (!game.Ready()) {
        state.SkipWithError("the shipped saves did not load");
        return;
    }
    SaveAllAfter(state, *game.system, game);
    SaveFileIO::SetSync(true);
}

void BM_SaveAllLarge(benchmark::State& state) {
    SaveFileIO::SetSync(state.range(1) != 0);
    LargeGame game;
    SaveAllAfter(state, game.system, game);
    state.counters["bytes"] = static_cast<double>(fs::file_size(game.system.FilePath("progress")));
    SaveFileIO::SetSync(true);
}

// The part of an unchanged SaveAll that remains: each save's state turned into its bytes.
void BM_SerializeLarge(benchmark::State& state) {
    LargeGame game;
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        SaveSystem::Core::Serialize(DirectorySettings::SerializationType::Binary, bytes,
                                    game.progress.SerializeWithoutType());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_LoadAllLarge(benchmark::State& state) {
    LargeGame game;
    for (auto _ : state) game.system.LoadAll();
}

void Cases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"changed", "fsync"});
    for (int fsync : {0, 1})
        for (int what : {kNothing, kOneSave, kEverySave}) b->Args({what, fsync});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_SaveAllShipped)->Apply(Cases);
BENCHMARK(BM_SaveAllLarge)->Apply(Cases);
BENCHMARK(BM_SerializeLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadAllLarge)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tether

BENCHMARK_MAIN();
