// Tearing down an engine and destroying many objects at once: both should grow linearly with the
// number of objects. Each iteration builds `n` root objects (a tenth of them with a child) in one
// scene and times only the teardown.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace tether {
namespace {

void Populate(int n, std::vector<GameObject*>* made = nullptr) {
    for (int i = 0; i < n; ++i) {
        GameObject& g = GameObject::Create("object");
        if (i % 10 == 0) GameObject::Create("child").GetTransform().SetParent(&g.GetTransform());
        if (made) made->push_back(&g);
    }
}

void BM_EngineTeardown(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        Populate(n);
        state.ResumeTiming();
        engine.reset();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_EngineTeardown)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every root destroyed in one frame, in the order they were made, then flushed.
void BM_DestroyAllRoots(benchmark::State& state) {
    const int n = int(state.range(0));
    Engine engine;
    std::vector<GameObject*> made;
    made.reserve(std::size_t(n));
    for (auto _ : state) {
        state.PauseTiming();
        made.clear();
        Populate(n, &made);
        state.ResumeTiming();
        for (GameObject* g : made) engine.Destroy(*g);
        engine.FlushDestroyed();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DestroyAllRoots)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tether
