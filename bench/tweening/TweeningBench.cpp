// The tweening engines against tweeny doing the same work, in one process:
//   - steady state: one step of N running tweens, per tween (a float value, a transform), with
//     a linear and a non-linear ease;
//   - creating and pushing 10,000 tweens, per tween;
//   - heap allocations per tween start after warm-up (a counting global allocator);
//   - the segmented engine's per-frame cost as its total grows;
//   - the colour, blend-shape and path modules: a step per tween and allocations per start.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <tweeny/tweeny.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Image.h"
#include "tests/support/AllocationCounter.h"
#include "tweening/BlendShapeModule.h"
#include "tweening/ColorModule.h"
#include "tweening/Easing.h"
#include "tweening/EngineBase.h"
#include "tweening/PathModule.h"
#include "tweening/PositionModule.h"
#include "tweening/TweenEngines.h"
#include "tweening/TweenHandle.h"
#include "tweening/TweeningProjectSettings.h"
#include "tweening/ValueModule.h"

namespace tether {
namespace {

constexpr int kMaxTweens = 100000;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLong = 1.0e6f;  // seconds: never ends during a run

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// A fresh engine with room for kMaxTweens in every engine.
struct World {
    World() {
        Log::SetEchoToStderr(false);
        engine = std::make_unique<Engine>();
        Time::SetFixedFrameTime(kFrame);
        TweeningProjectSettings& s = settings;
        s.SetUpdateCapacity(kMaxTweens);
        s.SetFixedCapacity(16);
        s.SetLateCapacity(16);
        s.SetSegmentedCapacity(kMaxTweens / 50);
        s.SetSegmentSize(50);
        s.Register();
        TweenEngines::InitRuntimeEngines();
    }
    EngineBase& Update() { return dynamic_cast<EngineBase&>(TweenEngines::GetEngine(UpdateType::Update)); }
    void Clear() {
        TweenEngines::StopAllTweens(false);
        Update().UpdateTweens(0.0f, 0.0f);
    }
    TweeningProjectSettings settings;
    std::unique_ptr<Engine> engine;
};

TweenModulePtr<> FloatModule(float* target) {
    return ValueModule<float>::Get([target] { return *target; }, [target](float v) { *target = v; }, &Lerp, 1.0f);
}

void SetPerTween(benchmark::State& state, long long perIteration) {
    state.counters["per_tween"] = benchmark::Counter(static_cast<double>(perIteration),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// ---- (1) Steady state -----------------------------------------------------------------
//
// One step of N running tweens, per tween, side by side with tweeny doing the same work: the
// same ease (linear, or the non-linear quadratic in-out), the same duration and frame, and the
// value written where a game reads it (a float in an array, a transform's position). Each pair
// is named Tether/... and Tweeny/... with the same arguments; bench/tweening/compare.py runs the
// pairs interleaved and prints the ratios.

enum EaseArg : int { kLinear = 0, kQuadraticInOut = 1 };

EaseFunction TetherEase(benchmark::State& state) {
    return state.range(1) == kLinear ? &Easing::Linear : &Easing::Quadratic::InOut;
}

template <typename... Ts>
tweeny::tween<Ts...> TweenyEase(tweeny::tween<Ts...> tween, benchmark::State& state) {
    if (state.range(1) == kLinear) tween.via(tweeny::easing::linear);
    else tween.via(tweeny::easing::quadraticInOut);
    return tween;
}

constexpr int kTweenyLong = 1000000000;  // milliseconds: kLong
constexpr int kTweenyFrame = 16;

void BM_Tether_StepValueTween(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i)
        Tween::Create(kLong)
            .AddModule(FloatModule(&values[static_cast<std::size_t>(i)]))
            .SetEase(TetherEase(state))
            .Push(UpdateType::Update);
    EngineBase& engine = world.Update();
    for (auto _ : state) {
        engine.UpdateTweens(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    SetPerTween(state, n);
}

void BM_Tweeny_StepValueTween(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<std::size_t>(n), 0.0f);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) tweens.push_back(TweenyEase(tweeny::from(0.0f).to(1.0f).during(kTweenyLong), state));
    for (auto _ : state) {
        for (std::size_t i = 0; i < tweens.size(); ++i) values[i] = tweens[i].step(kTweenyFrame);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    SetPerTween(state, n);
}

void BM_Tether_StepPositionTween(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        Transform& t = GameObject::Create("mover").GetTransform();
        Tween::Create(kLong)
            .AddModule(PositionModule::Get(t, Vector3(1, 2, 3)))
            .SetEase(TetherEase(state))
            .Push(UpdateType::Update);
    }
    EngineBase& engine = world.Update();
    for (auto _ : state) engine.UpdateTweens(kFrame, kFrame);
    SetPerTween(state, n);
}

void BM_Tweeny_StepPositionTween(benchmark::State& state) {
    World world;  // for the transforms
    const int n = static_cast<int>(state.range(0));
    std::vector<Transform*> transforms;
    std::vector<tweeny::tween<float, float, float>> tweens;
    tweens.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        transforms.push_back(&GameObject::Create("mover").GetTransform());
        tweens.push_back(TweenyEase(tweeny::from(0.0f, 0.0f, 0.0f).to(1.0f, 2.0f, 3.0f).during(kTweenyLong), state));
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < tweens.size(); ++i) {
            const auto& v = tweens[i].step(kTweenyFrame);
            transforms[i]->SetPosition(Vector3(v[0], v[1], v[2]));
        }
    }
    SetPerTween(state, n);
}

// The engine and tween without any module: the framework's own share of a step.
void BM_Tether_StepBareTween(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) Tween::Create(kLong).Push(UpdateType::Update);
    EngineBase& engine = world.Update();
    for (auto _ : state) engine.UpdateTweens(kFrame, kFrame);
    SetPerTween(state, n);
}

// The value tween with the built-in linear lerp (a null lerper).
void BM_Tether_StepValueTweenBuiltInLerp(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        float* target = &values[static_cast<std::size_t>(i)];
        Tween::Create(kLong)
            .AddModule(ValueModule<float>::Get([target] { return *target; }, [target](float v) { *target = v; },
                                               nullptr, 1.0f))
            .Push(UpdateType::Update);
    }
    EngineBase& engine = world.Update();
    for (auto _ : state) {
        engine.UpdateTweens(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    SetPerTween(state, n);
}

void StepArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"tweens", "ease"});
    for (int ease : {kLinear, kQuadraticInOut})
        for (int n : {1000, 10000, 100000}) b->Args({n, ease});
}

// ---- (2) Creating and pushing ---------------------------------------------------------

constexpr int kCreateCount = 10000;

void BM_Tether_CreateAndPush(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        for (int i = 0; i < kCreateCount; ++i) Tween::Create(kLong).Push(UpdateType::Update);
        state.PauseTiming();
        world.Clear();
        state.ResumeTiming();
    }
    SetPerTween(state, kCreateCount);
}

void BM_Tether_CreateAndPushWithValueModule(benchmark::State& state) {
    World world;
    float value = 0.0f;
    for (auto _ : state) {
        for (int i = 0; i < kCreateCount; ++i) Tween::Create(kLong).AddModule(FloatModule(&value)).Push(UpdateType::Update);
        state.PauseTiming();
        world.Clear();
        state.ResumeTiming();
    }
    SetPerTween(state, kCreateCount);
}

void BM_Tweeny_CreateAndStore(benchmark::State& state) {
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kCreateCount);
    for (auto _ : state) {
        for (int i = 0; i < kCreateCount; ++i) tweens.push_back(tweeny::from(0.0f).to(1.0f).during(1000));
        state.PauseTiming();
        tweens.clear();
        state.ResumeTiming();
    }
    SetPerTween(state, kCreateCount);
}

// ---- (3) Allocations per start after warm-up --------------------------------------------

void BM_Tether_AllocationsPerStart(benchmark::State& state) {
    World world;
    float value = 0.0f;
    Transform& t = GameObject::Create("mover").GetTransform();
    int completes = 0;
    auto startBatch = [&] {
        for (int i = 0; i < 1000; ++i) {
            Tween::Create(0.5f).AddModule(FloatModule(&value)).Push(UpdateType::Update);
            // With a callback too: the pooled callback block keeps its list's capacity.
            Tween::Create(0.5f)
                .AddModule(PositionModule::Get(t, Vector3(1, 0, 0)))
                .AddOnComplete([&completes] { ++completes; })
                .Push(UpdateType::Update);
        }
        world.Update().UpdateTweens(1.0f, 1.0f);  // all complete and return to their pools
    };
    startBatch();  // warm-up: pools and engine lists reach their peak
    long long allocations = 0, starts = 0;
    for (auto _ : state) {
        const long long before = AllocationCount();
        startBatch();
        allocations += AllocationCount() - before;
        starts += 2000;
    }
    state.counters["allocs_per_start"] = static_cast<double>(allocations) / static_cast<double>(starts);
}

void BM_Tweeny_AllocationsPerStart(benchmark::State& state) {
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(2000);
    long long allocations = 0, starts = 0;
    for (auto _ : state) {
        const long long before = AllocationCount();
        for (int i = 0; i < 2000; ++i) tweens.push_back(tweeny::from(0.0f).to(1.0f).during(500));
        tweens.clear();
        allocations += AllocationCount() - before;
        starts += 2000;
    }
    state.counters["allocs_per_start"] = static_cast<double>(allocations) / static_cast<double>(starts);
}

// ---- Segmented engine: one segment per frame -------------------------------------------

void BM_Tether_SegmentedFrame(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i)
        Tween::Create(kLong).AddModule(FloatModule(&values[static_cast<std::size_t>(i)])).Push(UpdateType::Segmented);
    Component& segmented = dynamic_cast<Component&>(TweenEngines::GetEngine(UpdateType::Segmented));
    for (auto _ : state) segmented.Update();
    state.counters["tweens"] = n;
}

// ---- Target modules: colour, blend shapes, paths ----------------------------------------

// One module per target; each case makes a module on a fresh target.
struct TargetModules {
    TargetModules() {
        face.SetVertices({{0, 0, 0}});
        face.SetNormals({{0, 0, 1}});
        face.AddBlendShape(tether::BlendShape{"Open", {{0, 0, 1}}, {}});
        path = &GameObject::Create("path").AddComponent<PathComponent>();
        path->SetLocalPoints({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}});
        path->SetControls(BezierPath::Controls::Straight);
    }
    TweenModulePtr<> Colour() { return ColorModule::Get(GameObject::Create("image").AddComponent<Image>(), Color::Red()); }
    TweenModulePtr<> PropertyBlock() {
        MeshRenderer& r = GameObject::Create("crate").AddComponent<MeshRenderer>();
        r.SetSharedMaterial(&material);
        return ColorModule::Get(r, Color::Red(), "_Color");
    }
    TweenModulePtr<> Shape() {
        SkinnedMeshRenderer& r = GameObject::Create("face").AddComponent<SkinnedMeshRenderer>();
        r.SetMesh(&face);
        return BlendShapeModule::Get(r, 0, 100.0f);
    }
    TweenModulePtr<> Path() {
        auto m = PathModule::Get(*path, true);
        movers.push_back(&GameObject::Create("mover").GetTransform());
        m->SetTarget(movers.back());
        return m;
    }
    // Copies of a path module leave the target behind (authored tweens bind it per tween).
    void Bind(ITweenModule& copy, std::size_t i) {
        if (auto* path = dynamic_cast<PathModule*>(&copy)) path->SetTarget(movers[i]);
    }

    Material material;
    Mesh face;
    PathComponent* path = nullptr;
    std::vector<Transform*> movers;
};

using MakeModule = TweenModulePtr<> (TargetModules::*)();

void StepTargetTween(benchmark::State& state, MakeModule make) {
    World world;
    TargetModules targets;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) Tween::Create(kLong).AddModule((targets.*make)()).Push(UpdateType::Update);
    EngineBase& engine = world.Update();
    for (auto _ : state) engine.UpdateTweens(kFrame, kFrame);
    SetPerTween(state, n);
}

// Starts on targets made once: after a warm-up batch only the tweens and modules come and go.
void AllocationsPerTargetStart(benchmark::State& state, MakeModule make) {
    World world;
    TargetModules targets;
    std::vector<TweenModulePtr<>> prototypes;
    for (int i = 0; i < 1000; ++i) prototypes.push_back((targets.*make)());
    auto startBatch = [&] {
        for (std::size_t i = 0; i < prototypes.size(); ++i) {
            TweenModulePtr<> copy = prototypes[i]->CopyPooled();
            targets.Bind(*copy, i);
            Tween::Create(0.5f).AddModule(std::move(copy)).Push(UpdateType::Update);
        }
        world.Update().UpdateTweens(1.0f, 1.0f);
    };
    startBatch();
    long long allocations = 0, starts = 0;
    for (auto _ : state) {
        const long long before = AllocationCount();
        startBatch();
        allocations += AllocationCount() - before;
        starts += static_cast<long long>(prototypes.size());
    }
    state.counters["allocs_per_start"] = static_cast<double>(allocations) / static_cast<double>(starts);
}

BENCHMARK_CAPTURE(StepTargetTween, Color_Graphic, &TargetModules::Colour)->Arg(1000);
BENCHMARK_CAPTURE(StepTargetTween, Color_PropertyBlock, &TargetModules::PropertyBlock)->Arg(1000);
BENCHMARK_CAPTURE(StepTargetTween, BlendShape, &TargetModules::Shape)->Arg(1000);
BENCHMARK_CAPTURE(StepTargetTween, Path, &TargetModules::Path)->Arg(1000);
BENCHMARK_CAPTURE(AllocationsPerTargetStart, Color_Graphic, &TargetModules::Colour);
BENCHMARK_CAPTURE(AllocationsPerTargetStart, Color_PropertyBlock, &TargetModules::PropertyBlock);
BENCHMARK_CAPTURE(AllocationsPerTargetStart, BlendShape, &TargetModules::Shape);
BENCHMARK_CAPTURE(AllocationsPerTargetStart, Path, &TargetModules::Path);

BENCHMARK(BM_Tether_StepValueTween)->Apply(StepArgs);
BENCHMARK(BM_Tweeny_StepValueTween)->Apply(StepArgs);
BENCHMARK(BM_Tether_StepPositionTween)->Apply(StepArgs);
BENCHMARK(BM_Tweeny_StepPositionTween)->Apply(StepArgs);
BENCHMARK(BM_Tether_StepBareTween)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_Tether_StepValueTweenBuiltInLerp)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_Tether_CreateAndPush);
BENCHMARK(BM_Tether_CreateAndPushWithValueModule);
BENCHMARK(BM_Tweeny_CreateAndStore);
BENCHMARK(BM_Tether_AllocationsPerStart);
BENCHMARK(BM_Tweeny_AllocationsPerStart);
BENCHMARK(BM_Tether_SegmentedFrame)->Arg(500)->Arg(5000)->Arg(20000);

}  // namespace
}  // namespace tether

BENCHMARK_MAIN();
