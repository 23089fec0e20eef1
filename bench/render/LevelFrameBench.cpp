// The cost of a shipped level's frame in a window (run under xvfb-run for Mesa's software
// OpenGL; skipped without a display): the whole frame with the sun's shadows and without,
// whose difference is the shadow pass. Links the game's layers so the level's components load.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneLoader.h"
#include "tests/support/AllocationCounter.h"

namespace tether {
namespace {

// Level 1 in the Meadow: arena, robots, hazards, the player's rig, the environment's props.
void BM_ShippedLevelFrame(benchmark::State& state) {
    const bool shadows = state.range(0) != 0;
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const char* content = std::getenv("TETHER_CONTENT_DIR");
    Application::SetContentPath(content ? content : TETHER_BENCH_CONTENT_DIR);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "tether-level-frame-bench";
    std::filesystem::create_directories(data);
    Application::SetPersistentDataPath(data.string());
    Engine engine;
    Time::SetFixedFrameTime(1.0f / 60.0f);
    auto display = Display::Open(DisplayOptions{false, 540, 960, "level frame bench"});
    if (!display) {
        state.SkipWithError("no window or OpenGL context");
        return;
    }
    SceneLoader::LoadScene("environments/Meadow.json", LoadSceneMode::Additive);
    SceneLoader::LoadScene("scenes/Level01.json", LoadSceneMode::Additive);
    Light* sun = Light::Main();
    if (!sun) {
        state.SkipWithError("the level has no light");
        return;
    }
    const float strength = sun->ShadowStrength();
    if (!shadows) sun->SetShadowStrength(0.0f);
    for (int i = 0; i < 30; ++i) {  // settle: meshes uploaded, robots standing
        display->PumpEvents();
        engine.Tick();
        display->Present();
    }
    const long long allocationsBefore = AllocationCount();
    long frames = 0;
    for (auto _ : state) {
        display->PumpEvents();
        engine.Tick();
        display->Present();
        ++frames;
    }
    state.counters["shadowStrength"] = shadows ? strength : 0.0f;
    if (frames > 0) state.counters["allocs/frame"] = double(AllocationCount() - allocationsBefore) / double(frames);
}
BENCHMARK(BM_ShippedLevelFrame)->ArgName("shadows")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace tether

BENCHMARK_MAIN();
