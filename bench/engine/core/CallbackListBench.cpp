// Invoking a callback list: plain functions, and member functions of engine objects (whose
// liveness the list checks before each call). Invoking must allocate nothing.
//
//   bench_callback_list --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "tests/support/AllocationCounter.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Object.h"

using tether::AllocationCount;

namespace tether {
namespace {

// Invokes `list` once per iteration; reports the cost of one call and the loop's allocations.
void TimeInvoke(benchmark::State& state, CallbackList<int>& list) {
    const long long before = AllocationCount();
    for (auto _ : state) list.Invoke(1);
    const double iterations = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["allocs/iter"] = double(AllocationCount() - before) / iterations;
    state.counters["per_call"] = benchmark::Counter(iterations * double(list.Count()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

class Listener : public Object {
public:
    void OnValue(int v) { sum += v; }
    long sum = 0;
};

void InvokeFunctions(benchmark::State& state) {
    CallbackList<int> list;
    long sum = 0;
    for (int i = 0; i < state.range(0); ++i) list.Subscribe([&sum](int v) { sum += v; });
    TimeInvoke(state, list);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(InvokeFunctions)->Arg(1)->Arg(16);

void InvokeEngineObjectMembers(benchmark::State& state) {
    CallbackList<int> list;
    std::vector<std::unique_ptr<Listener>> listeners;
    for (int i = 0; i < state.range(0); ++i) {
        listeners.push_back(std::make_unique<Listener>());
        list.Subscribe(listeners.back().get(), &Listener::OnValue);
    }
    TimeInvoke(state, list);
    if (listeners[0]->sum != static_cast<long>(state.iterations())) state.SkipWithError("a listener was not called");
}
BENCHMARK(InvokeEngineObjectMembers)->Arg(1)->Arg(16);

}  // namespace
}  // namespace tether

BENCHMARK_MAIN();
