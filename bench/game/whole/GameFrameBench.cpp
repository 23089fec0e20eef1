// The whole headless frame of a shipped level while the built-in player plays it: input, tweens,
// characters, ropes, physics and UI layout, with the null renderer (no GL). One iteration plays
// the level from its load to its end, timing every frame on its own (pumping the platform's
// events, the engine's tick, presenting); the built-in player's own choices, made between
// frames, are not timed.
//
// Reported per level: the median and the 99th percentile of a frame, the slowest frame, and the
// heap allocations of steady play (from the first frame the player may shoot to the level's end)
// apart from those of the level's load (from the load asked for to the first playable frame), and
// apart from the frames in which the gun fired or a character died (the events' median time too).
// The figures are over every frame of every iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Autoplayer.h"
#include "app/LevelRun.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Display.h"
#include "engine/scene/Boot.h"
#include "game/characters/DamagableCharacter.h"
#include "game/level/LevelSection.h"
#include "game/player/Gun.h"
#include "scenes/WorldGraphManager.h"
#include "tests/support/AllocationCounter.h"

namespace tether {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxLevelFrames = 180 * 60;  // an autoplayed level's default time limit

double Percentile(std::vector<double>& samples, double fraction) {
    if (samples.empty()) return 0.0;
    const std::size_t rank = std::min(samples.size() - 1, std::size_t(std::ceil(fraction * double(samples.size()))) - 1);
    const auto at = samples.begin() + std::ptrdiff_t(rank);
    std::nth_element(samples.begin(), at, samples.end());
    return *at;
}

bool LevelSettled() { return WorldGraphManager::Level().Loaded() && !WorldGraphManager::IsLoading(); }
bool Playable() {
    const LevelSection* section = LevelSection::ActiveSection();
    return LevelSettled() && section && section->ActorsActive();
}

void BM_AutoplayedLevelFrame(benchmark::State& state) {
    const int levelNumber = int(state.range(0));
    const char* content = std::getenv("TETHER_CONTENT_DIR");
    Application::SetContentPath(content ? content : TETHER_BENCH_CONTENT_DIR);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "tether-game-frame-bench";
    std::filesystem::remove_all(data);
    Application::SetPersistentDataPath(data.string());
    Application::SetHeadless(true);
    auto engine = std::make_unique<Engine>();
    Time::SetFixedFrameTime(1.0f / 60.0f);
    std::unique_ptr<Display> display = Display::Open(DisplayOptions{.headless = true});
    Boot();
    auto frame = [&] {
        display->PumpEvents();
        engine->Tick(display->FrameSeconds());
        display->Present();
    };
    for (int i = 0; i < 600 && !LevelSettled(); ++i) frame();
    const std::vector<app::LevelEntry> levels = app::ShippedLevels();
    if (levels.size() < std::size_t(levelNumber)) {
        state.SkipWithError("the world graph has fewer levels");
        return;
    }
    app::PrepareAutoplayedRun(true);

    std::vector<double> frameMs, eventFrameMs;
    frameMs.reserve(std::size_t(kMaxLevelFrames) * 8);
    eventFrameMs.reserve(std::size_t(kMaxLevelFrames));
    long long loadAllocations = 0, steadyAllocations = 0;
    long loadFrames = 0, steadyFrames = 0, allocatingFrames = 0, won = 0;
    // Frames in which the gun fired or a character died: a rope's anchors, a kill's effects.
    long eventFrames = 0;
    long long eventAllocations = 0;
    bool event = false;
    const ScopedSubscription shot = Gun::sShooted().SubscribeScoped([&] { event = true; });
    const ScopedSubscription died =
        DamagableCharacter::sDied().SubscribeScoped([&](DamagableCharacter&, const DamageResult&) { event = true; });
    for (auto _ : state) {
        WorldGraphManager* manager = WorldGraphManager::CurrentManager();
        const long long beforeLoad = AllocationCount();
        if (!manager || !manager->LoadLevel(*levels[std::size_t(levelNumber - 1)].handle)) {
            state.SkipWithError("the level did not load");
            return;
        }
        auto referee = std::make_unique<app::LevelReferee>();
        Autoplayer player(false);
        double seconds = 0.0;
        // The load and the start screen, up to the tap that lets the player shoot.
        for (int i = 0; i < 1200 && !Playable(); ++i, ++loadFrames) {
            player.Step(WorldGraphManager::Level().Scene.Get());
            const Clock::time_point start = Clock::now();
            frame();
            seconds += std::chrono::duration<double>(Clock::now() - start).count();
        }
        loadAllocations += AllocationCount() - beforeLoad;
        for (int i = 0; i < kMaxLevelFrames && referee->GetOutcome() == app::LevelReferee::Outcome::Playing; ++i) {
            player.Step(WorldGraphManager::Level().Scene.Get());
            event = false;
            const long long before = AllocationCount();
            const Clock::time_point start = Clock::now();
            frame();
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            const long long allocations = AllocationCount() - before;
            seconds += elapsed;
            frameMs.push_back(elapsed * 1e3);
            steadyAllocations += allocations;
            allocatingFrames += allocations > 0;
            eventFrames += event;
            if (event) {
                eventAllocations += allocations;
                eventFrameMs.push_back(elapsed * 1e3);
            }
            ++steadyFrames;
        }
        won += referee->GetOutcome() == app::LevelReferee::Outcome::Won;
        state.SetIterationTime(seconds);
    }
    const double iterations = double(state.iterations());
    state.counters["won"] = double(won) / iterations;
    state.counters["frames"] = double(steadyFrames) / iterations;
    state.counters["median_ms"] = Percentile(frameMs, 0.5);
    state.counters["p99_ms"] = Percentile(frameMs, 0.99);
    state.counters["max_ms"] = frameMs.empty() ? 0.0 : *std::max_element(frameMs.begin(), frameMs.end());
    state.counters["allocs/frame"] = steadyFrames ? double(steadyAllocations) / double(steadyFrames) : 0.0;
    state.counters["allocating_frames"] = double(allocatingFrames) / iterations;
    state.counters["quiet_allocs/frame"] =
        steadyFrames > eventFrames ? double(steadyAllocations - eventAllocations) / double(steadyFrames - eventFrames) : 0.0;
    state.counters["event_frames"] = double(eventFrames) / iterations;
    state.counters["event_median_ms"] = Percentile(eventFrameMs, 0.5);
    state.counters["load_allocs"] = double(loadAllocations) / iterations;
    state.counters["load_frames"] = double(loadFrames) / iterations;
    display.reset();
    engine.reset();
    std::filesystem::remove_all(data);
}
// Level 20 has the most robots (13, seven of them armed) and needs the most ropes to win.
BENCHMARK(BM_AutoplayedLevelFrame)->ArgName("level")->Arg(20)->Arg(19)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tether

BENCHMARK_MAIN();
