// Stat reads: a cached read, and a read after a modifier change (sort, apply and round).
#include <benchmark/benchmark.h>

#include "core/Stat.h"

namespace tether {
namespace {

using Type = StatModifier::Type;

// Both benchmarks read a stat of base 100 built here, whose modifiers cycle through the three
// types while the third argument jumps about (0, 19, 38, 7 for the first four), so they are not
// added in ascending order.
Stat MakeStat(int modifiers) {
    Stat stat(100.0f);
    for (int i = 0; i < modifiers; ++i)
        stat.AddModifier(StatModifier(0.01f * float(i + 1), i % 3 == 0 ? Type::Flat : i % 3 == 1 ? Type::PercentAdd : Type::PercentMult,
                                      (i * 7919) % 50));
    return stat;
}

void BM_StatCachedValue(benchmark::State& state) {
    Stat stat = MakeStat(int(state.range(0)));
    // Read once before timing, so the loop leaves out the first computation.
    stat.Value();
    for (auto _ : state) benchmark::DoNotOptimize(stat.Value());
}
BENCHMARK(BM_StatCachedValue)->Arg(8);

void BM_StatValueAfterChange(benchmark::State& state) {
    Stat stat = MakeStat(int(state.range(0)));
    const StatModifier buff(0.25f, Type::PercentMult);
    for (auto _ : state) {
        // One iteration spans two changes and two reads, so the reported time covers both.
        stat.AddModifier(buff);
        benchmark::DoNotOptimize(stat.Value());
        stat.RemoveModifier(buff);
        benchmark::DoNotOptimize(stat.Value());
    }
}
BENCHMARK(BM_StatValueAfterChange)->Arg(4)->Arg(16);

}  // namespace
}  // namespace tether
