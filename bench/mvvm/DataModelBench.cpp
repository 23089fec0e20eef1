// Data-model costs, with libsigc++ emitting to two slots as the yardstick of a notifying set.
//
//   bench_mvvm --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <sigc++/sigc++.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "mvvm/DataModel.h"
#include "mvvm/Property.h"
#include "mvvm/PropertyMembers.h"
#include "tests/support/AllocationCounter.h"

namespace tether {
namespace {

// Reports the allocations made by the timed loop, per iteration.
struct AllocationCounter {
    benchmark::State& state;
    long long start = AllocationCount();
    ~AllocationCounter() {
        state.counters["allocs/iter"] = static_cast<double>(AllocationCount() - start) /
                                        static_cast<double>(std::max<long long>(1, state.iterations()));
    }
};

// A setter's listeners in the game do a little work; here they touch a counter the optimiser
// cannot drop.
struct Sink {
    long voidCalls = 0;
    long changeSum = 0;
};

void PropertySetNotifying(benchmark::State& state) {
    DataModel model;
    Property<int> score(&model.AddMember<IntProperty>());
    Sink sink;
    score.VoidValueChanged().Subscribe([&sink] { ++sink.voidCalls; });
    score.ValueChanged().Subscribe([&sink](const int& o, const int& n) { sink.changeSum += n - o; });
    int value = 0;
    AllocationCounter allocations{state};
    for (auto _ : state) {
        value ^= 1;  // always a new value
        score.SetValue(value);
    }
    benchmark::DoNotOptimize(sink);
    if (sink.voidCalls != static_cast<long>(state.iterations())) state.SkipWithError("a set did not notify");
}
BENCHMARK(PropertySetNotifying);

void PropertySetUnchanged(benchmark::State& state) {
    DataModel model;
    Property<int> score(&model.AddMember<IntProperty>());
    Sink sink;
    score.VoidValueChanged().Subscribe([&sink] { ++sink.voidCalls; });
    score.ValueChanged().Subscribe([&sink](const int& o, const int& n) { sink.changeSum += n - o; });
    score.SetValue(5);
    AllocationCounter allocations{state};
    for (auto _ : state) {
        int same = 5;
        benchmark::DoNotOptimize(same);
        score.SetValue(same);
    }
    if (sink.voidCalls != 1) state.SkipWithError("an equal set notified");
}
BENCHMARK(PropertySetUnchanged);

void SigcEmitTwoSlots(benchmark::State& state) {
    sigc::signal<void(int, int)> changed;
    Sink sink;
    changed.connect([&sink](int, int) { ++sink.voidCalls; });
    changed.connect([&sink](int o, int n) { sink.changeSum += n - o; });
    int value = 0;
    for (auto _ : state) {
        const int old = value;
        value ^= 1;
        changed.emit(old, value);
    }
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(SigcEmitTwoSlots);

// A model of `count` saved int members with random GUIDs.
struct BigModel {
    DataModel model;
    std::vector<std::string> guids;
    explicit BigModel(int count) {
        model.SetName("Big");
        for (int i = 0; i < count; ++i) {
            auto& m = model.AddMember<IntProperty>();
            m.SetSaveStateFlag(true);
            m.SetValueWithoutNotify(i);
            guids.push_back(m.GUID());
        }
    }
};

void LookupByGuid(benchmark::State& state) {
    BigModel big(1000);
    std::size_t i = 0;
    DataModelMember* found = nullptr;
    AllocationCounter allocations{state};
    for (auto _ : state) {
        big.model.TryGetMember(big.guids[i], found);
        benchmark::DoNotOptimize(found);
        i = (i + 1) % big.guids.size();
    }
}
BENCHMARK(LookupByGuid);

void GetState(benchmark::State& state) {
    BigModel big(1000);
    for (auto _ : state) {
        auto saved = big.model.GetState();
        benchmark::DoNotOptimize(saved.data());
    }
    state.counters["members"] = 1000;
}
BENCHMARK(GetState)->Unit(benchmark::kMicrosecond);

void GetStateReusedBuffer(benchmark::State& state) {
    BigModel big(1000);
    std::vector<MemberSave> saved;
    big.model.GetState(saved);  // warm-up: the buffer and its strings grow once
    AllocationCounter allocations{state};
    for (auto _ : state) {
        big.model.GetState(saved);
        benchmark::DoNotOptimize(saved.data());
    }
}
BENCHMARK(GetStateReusedBuffer)->Unit(benchmark::kMicrosecond);

// Restoring a save that changes every member (each notifies nobody: no listeners).
void SetState(benchmark::State& state) {
    BigModel big(1000);
    auto a = big.model.GetState();
    for (auto& e : a) e.data = e.data.get<int>() + 1;
    const auto b = big.model.GetState();
    bool flip = false;
    for (auto _ : state) {
        big.model.SetState(flip ? b : a);
        flip = !flip;
    }
}
BENCHMARK(SetState)->Unit(benchmark::kMicrosecond);

// The same with the save's entries in reverse order: every lookup goes through the GUID map.
void SetStateOutOfOrder(benchmark::State& state) {
    BigModel big(1000);
    auto a = big.model.GetState();
    for (auto& e : a) e.data = e.data.get<int>() + 1;
    auto b = big.model.GetState();
    std::reverse(a.begin(), a.end());
    std::reverse(b.begin(), b.end());
    bool flip = false;
    for (auto _ : state) {
        big.model.SetState(flip ? b : a);
        flip = !flip;
    }
}
BENCHMARK(SetStateOutOfOrder)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tether

BENCHMARK_MAIN();
