// Module lookups search the owner's subtree every time; once the owner's reused list has grown
// they allocate nothing. Reports the cost of a lookup and the allocations per lookup.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/ModuleBehaviour.h"
#include "core/ModulesOwnerBehaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/AllocationCounter.h"

namespace tether {

class Figure final : public ModulesOwnerBehaviour<Figure> {
    TETHER_TYPE(Figure, ModulesOwnerBehaviour<Figure>)
};
TETHER_REGISTER(Figure) {}

class FigureModule : public ModuleBehaviour<Figure> {
    TETHER_TYPE(FigureModule, ModuleBehaviour<Figure>)

public:
    void LateInit() override {}
    void DelayedInit() override {}

protected:
    void Init() override {}
};
TETHER_REGISTER(FigureModule) {}

class RareModule final : public FigureModule {
    TETHER_TYPE(RareModule, FigureModule)
};
TETHER_REGISTER(RareModule) {}

namespace {

// A figure like a ragdoll: a root and `bones` objects in a chain of limbs, a module on every
// bone and one rare module on the last bone; the owner's modules are initialised.
Figure& BuildFigure(int bones) {
    GameObject& root = GameObject::Create("figure");
    Transform* parent = &root.GetTransform();
    for (int i = 0; i < bones; ++i) {
        GameObject& bone = GameObject::Create("bone");
        bone.GetTransform().SetParent(i % 4 == 0 ? &root.GetTransform() : parent);
        bone.AddComponent<FigureModule>();
        if (i == bones - 1) bone.AddComponent<RareModule>();
        parent = &bone.GetTransform();
    }
    Figure& figure = root.AddComponent<Figure>();
    Engine::Current().Tick();
    Engine::Current().Tick();
    return figure;
}

void ReportAllocations(benchmark::State& state, long long before) {
    state.counters["allocs/lookup"] = benchmark::Counter(
        double(AllocationCount() - before) / double(state.iterations()));
}

void BM_ModulesGet(benchmark::State& state) {
    Engine engine;
    Time::SetFixedFrameTime(1.0f / 60.0f);
    Figure& figure = BuildFigure(int(state.range(0)));
    figure.Modules().Get<RareModule>();  // warm-up: the reused list grows once
    const long long before = AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(figure.Modules().Get<RareModule>());
    ReportAllocations(state, before);
}
BENCHMARK(BM_ModulesGet)->Arg(15)->Arg(60);

void BM_ModulesGetAll(benchmark::State& state) {
    Engine engine;
    Time::SetFixedFrameTime(1.0f / 60.0f);
    Figure& figure = BuildFigure(int(state.range(0)));
    figure.Modules().Get<RareModule>();
    const long long before = AllocationCount();
    for (auto _ : state) {
        int count = 0;
        for (FigureModule* m : figure.Modules().GetAll<FigureModule>()) count += m != nullptr;
        benchmark::DoNotOptimize(count);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_ModulesGetAll)->Arg(15)->Arg(60);

}  // namespace
}  // namespace tether

BENCHMARK_MAIN();
