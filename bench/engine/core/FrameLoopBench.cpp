// Cost of the frame loop itself: one frame over N components that implement Update (with an
// almost empty body) and over N components that implement no moment at all.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace tether {
namespace {

class Ticking : public Component {
    TETHER_TYPE(Ticking, Component)
public:
    void Update() override { benchmark::DoNotOptimize(++ticks); }
    int ticks = 0;
};

class Idle : public Component {
    TETHER_TYPE(Idle, Component)
public:
    int value = 0;
};

}  // namespace
TETHER_REGISTER(Ticking) {}
TETHER_REGISTER(Idle) {}
namespace {

template <typename T>
void BM_Frame(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    Engine engine;
    Time::SetFixedFrameTime(1.0f / 60.0f);
    Time::SetFixedDeltaTime(1.0f);  // keep physics steps out of the measured frame
    const auto count = state.range(0);
    // A few components per object, as in real scenes.
    for (int64_t i = 0; i < count; i += 4) {
        GameObject& go = GameObject::Create("o");
        for (int k = 0; k < 4 && i + k < count; ++k) go.AddComponent<T>();
    }
    engine.Tick();  // Start of every component happens here, outside the measurement
    for (auto _ : state) engine.Tick();
    state.counters["per_component"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_Frame<Ticking>)->Name("Frame/Update")->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<Idle>)->Name("Frame/NoMoment")->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tether

BENCHMARK_MAIN();
