// Start-up to the first playable frame, headless, in one process: each iteration makes a fresh
// data folder, a fresh engine and platform, boots the game and runs frames (the start screen
// tapped as soon as it shows) until the player may shoot. The iteration's time is that span;
// the counters are each stage's median over the iterations (app/StartupReport.h names them).
// The process's own start (loading the executable, static registration) is not in it: time the
// executable whole for that (docs/budgets.md).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Autoplayer.h"
#include "app/StartupReport.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Display.h"
#include "engine/scene/Boot.h"
#include "scenes/WorldGraphManager.h"

namespace tether {
namespace {

using Stage = app::StartupReport::Stage;

double Median(std::vector<double> samples) {
    if (samples.empty()) return 0.0;
    const auto middle = samples.begin() + std::ptrdiff_t(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

void BM_StartupToFirstPlayableFrame(benchmark::State& state) {
    const char* content = std::getenv("TETHER_CONTENT_DIR");
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "tether-startup-bench";
    std::vector<std::vector<double>> stages(app::StartupReport::kStages);
    std::vector<double> frames;
    long run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path data = root / std::to_string(run++);
        std::filesystem::remove_all(data);
        state.ResumeTiming();

        app::StartupReport report;
        Application::Reset();
        Application::SetContentPath(content ? content : TETHER_BENCH_CONTENT_DIR);
        // Nothing loaded yet, as in a process of its own: the asset database outlives engines.
        AssetDatabase::ResetMain(Application::ContentPath());
        Application::SetPersistentDataPath(data.string());
        Application::SetHeadless(true);
        auto engine = std::make_unique<Engine>();
        Time::SetFixedFrameTime(1.0f / 60.0f);
        std::unique_ptr<Display> display = Display::Open(DisplayOptions{.headless = true});
        report.Mark(Stage::Engine);
        Boot();
        report.Mark(Stage::Boot);
        Autoplayer tapper(true);
        for (long frame = 0; frame < app::StartupReport::kFrameLimit && !report.Done(); ++frame) {
            tapper.Step(WorldGraphManager::Level().Scene.Get());
            display->PumpEvents();
            engine->Tick(display->FrameSeconds());
            display->Present();
            report.AfterFrame();
        }

        state.PauseTiming();
        if (!report.Done()) {
            state.SkipWithError("the first playable frame did not come");
            break;
        }
        state.SetIterationTime(report.MillisecondsTo(Stage::Playable) / 1e3);
        for (int i = 0; i < app::StartupReport::kStages; ++i) stages[std::size_t(i)].push_back(report.StageMilliseconds(Stage(i)));
        frames.push_back(double(report.FramesTo(Stage::Playable)));
        Application::NotifyQuit();
        display.reset();
        engine.reset();
        state.ResumeTiming();
    }
    const char* names[] = {"engine_ms", "boot_ms", "environment_ms", "level_ms", "playable_ms"};
    for (int i = 0; i < app::StartupReport::kStages; ++i) state.counters[names[i]] = Median(stages[std::size_t(i)]);
    state.counters["frames"] = Median(frames);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_StartupToFirstPlayableFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace tether

BENCHMARK_MAIN();
