// Navigation over a looping chain of levels: the walks of the linear resolver are what the level
// buttons run on every load (next and previous) and what the boot runs once (the start scenes).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "scenes/LinearResolver.h"

namespace tether {
namespace {

struct LoopingChain {
    explicit LoopingChain(int levels) {
        for (int i = 0; i < levels; ++i) {
            auto handle = std::make_unique<SceneHandle>();
            handle->SetBuildPath("scenes/Level" + std::to_string(i) + ".json");
            handle->AddPassage();
            handles.push_back(std::move(handle));
        }
        std::vector<WorldGraph::Node> nodes;
        for (int i = 0; i < levels; ++i) {
            WorldGraph::Connection c;
            c._from = handles[i]->Passages()[0].get();
            c._to = handles[(i + 1) % levels]->Passages()[0].get();
            nodes.emplace_back(handles[i].get(), std::vector<WorldGraph::Connection>{c});
        }
        graph.SetNodes(std::move(nodes));
        graph.SetEntry(handles[0]->Passages()[0].get());
    }
    std::vector<std::unique_ptr<SceneHandle>> handles;
    WorldGraph graph;
};

void BM_ResolveNext(benchmark::State& state) {
    LoopingChain chain(static_cast<int>(state.range(0)));
    LinearResolver resolver(chain.graph);
    const SceneHandle* middle = chain.handles[chain.handles.size() / 2].get();
    for (auto _ : state) benchmark::DoNotOptimize(resolver.ResolveNext(middle));
}
BENCHMARK(BM_ResolveNext)->Arg(10)->Arg(100)->Arg(1000);

// The worst case: the entry's previous scene is found only after a full lap.
void BM_ResolvePreviousOfEntry(benchmark::State& state) {
    LoopingChain chain(static_cast<int>(state.range(0)));
    LinearResolver resolver(chain.graph);
    const SceneHandle* entry = chain.handles.front().get();
    for (auto _ : state) benchmark::DoNotOptimize(resolver.ResolvePrevious(entry));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ResolvePreviousOfEntry)->Arg(10)->Arg(100)->Arg(1000)->Complexity();

void BM_CollectScenes(benchmark::State& state) {
    LoopingChain chain(static_cast<int>(state.range(0)));
    LinearResolver resolver(chain.graph);
    for (auto _ : state) {
        std::size_t count = 0;
        for (SceneHandle* h : resolver.CollectScenes(false)) {
            benchmark::DoNotOptimize(h);
            ++count;
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CollectScenes)->Arg(10)->Arg(100)->Arg(1000)->Complexity();

}  // namespace
}  // namespace tether

BENCHMARK_MAIN();
