// SaveAll and LoadAll of a data-model save holding 10 models of 100 saved members each
// (ints, floats, flags and short texts), with and without fsync.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "mvvm/DataModel.h"
#include "mvvm/PropertyMembers.h"
#include "saving/DataModelSave.h"
#include "saving/SaveFileIO.h"
#include "saving/SaveSystem.h"

namespace tether {
namespace {

struct Game {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    std::vector<std::unique_ptr<DataModel>> models;
    DataModelSave progress;
    SaveSystem system;

    Game() {
        const auto data = std::filesystem::temp_directory_path() / "tether-save-bench";
        std::filesystem::remove_all(data);
        Application::SetPersistentDataPath(data.string());
        Log::SetEchoToStderr(false);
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
};

void BM_SaveAll(benchmark::State& state) {
    SaveFileIO::SetSync(state.range(0) != 0);
    Game game;
    for (auto _ : state) game.system.SaveAll();
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(game.system.FilePath("progress")));
    SaveFileIO::SetSync(true);
}
BENCHMARK(BM_SaveAll)->ArgName("fsync")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LoadAll(benchmark::State& state) {
    Game game;
    for (auto _ : state) game.system.LoadAll();
}
BENCHMARK(BM_LoadAll)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tether

BENCHMARK_MAIN();
