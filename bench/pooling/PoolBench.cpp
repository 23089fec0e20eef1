// Handing out and taking back pooled elements in steady state, and the console logger at its
// line limit. Reports the time per cycle and the heap allocations per cycle after warm-up.
// Component pools switch their elements' objects on and off; what that costs is the engine's.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "debug/Logger.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "pooling/AssetPool.h"
#include "pooling/ComponentPool.h"
#include "pooling/ComponentRecordPool.h"
#include "pooling/PoolElementBehaviour.h"
#include "tests/support/AllocationCounter.h"

namespace tether {

class BenchElement final : public PoolElementBehaviour {
    TETHER_TYPE(BenchElement, PoolElementBehaviour)
};
TETHER_REGISTER(BenchElement) {}

namespace {

// A rope-like use: a handful of elements out at once, all returned, over and over.
void BM_ComponentPoolGetRelease(benchmark::State& state) {
    Engine engine;
    GameObject& templ = GameObject::Create("Element");
    BenchElement& source = templ.AddComponent<BenchElement>();
    templ.SetActive(false);
    ComponentPool<BenchElement> pool(&source, nullptr);
    const int batch = int(state.range(0));
    std::vector<BenchElement*> out(std::size_t(batch), nullptr);
    for (int warm = 0; warm < 3; ++warm) {
        for (auto& e : out) e = &pool.Get();
        for (auto* e : out) pool.Release(*e);
    }
    const long long before = AllocationCount();
    for (auto _ : state) {
        for (auto& e : out) e = &pool.Get();
        for (auto* e : out) e->ReturnToPool();
        benchmark::ClobberMemory();
    }
    state.counters["allocs/cycle"] =
        benchmark::Counter(double(AllocationCount() - before) / double(state.iterations()));
    state.counters["made"] = pool.CountAll();
}
BENCHMARK(BM_ComponentPoolGetRelease)->Arg(1)->Arg(16);

// Page dots: a record pool hands out a set, takes it all back with ReleaseAll, and again.
void BM_RecordPoolReleaseAll(benchmark::State& state) {
    Engine engine;
    GameObject& templ = GameObject::Create("Dot");
    BenchElement& source = templ.AddComponent<BenchElement>();
    templ.SetActive(false);
    ComponentRecordPool<BenchElement> pool(&source, nullptr);
    const int batch = int(state.range(0));
    for (int warm = 0; warm < 3; ++warm) {
        for (int i = 0; i < batch; ++i) pool.Get();
        pool.ReleaseAll();
    }
    const long long before = AllocationCount();
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) pool.Get();
        pool.ReleaseAll();
        benchmark::ClobberMemory();
    }
    state.counters["allocs/cycle"] =
        benchmark::Counter(double(AllocationCount() - before) / double(state.iterations()));
    state.counters["made"] = pool.CountAll();
}
BENCHMARK(BM_RecordPoolReleaseAll)->Arg(8);

// The store and its hooks alone: a pool of blank assets, no scene objects to switch on and off.
void BM_AssetPoolGetRelease(benchmark::State& state) {
    Engine engine;
    AssetPool<Asset> pool;
    const int batch = int(state.range(0));
    std::vector<Asset*> out(std::size_t(batch), nullptr);
    for (int warm = 0; warm < 3; ++warm) {
        for (auto& e : out) e = &pool.Get();
        for (auto* e : out) pool.Release(*e);
    }
    const long long before = AllocationCount();
    for (auto _ : state) {
        for (auto& e : out) e = &pool.Get();
        for (auto* e : out) pool.Release(*e);
        benchmark::ClobberMemory();
    }
    state.counters["allocs/cycle"] =
        benchmark::Counter(double(AllocationCount() - before) / double(state.iterations()));
}
BENCHMARK(BM_AssetPoolGetRelease)->Arg(1)->Arg(16);

// The console's logger once its list is full: every line drops the oldest.
void BM_LoggerAtLimit(benchmark::State& state) {
    Engine engine;
    Logger& logger = GameObject::Create("Logger").AddComponent<Logger>();
    logger.SetLogStacktrace(false);
    const std::string line = "Rope pool grew to 12 ropes", noTrace;
    for (int i = 0; i < 200; ++i) logger.HandleLog(line, noTrace, LogLevel::Info);
    const long long before = AllocationCount();
    for (auto _ : state) logger.HandleLog(line, noTrace, LogLevel::Warning);
    state.counters["allocs/line"] =
        benchmark::Counter(double(AllocationCount() - before) / double(state.iterations()));
}
BENCHMARK(BM_LoggerAtLimit);

}  // namespace
}  // namespace tether

BENCHMARK_MAIN();
