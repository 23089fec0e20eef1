// The ropes' own per-step work, without the physics step it feeds: five shipped ropes (10 cloned
// segments, a 2 x 12 x 2 lattice) tied between pairs of boxes, each updated once per iteration.
// Reports the time for all five and the heap allocations per step after warm-up.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Rope.h"
#include "pooling/PoolObject.h"
#include "pooling/PoolObjectReference.h"
#include "tests/support/AllocationCounter.h"

namespace tether {
namespace {

Rigidbody& Box(const Vector3& at) {
    GameObject& g = GameObject::Create("box");
    g.GetTransform().SetPosition(at);
    g.AddComponent<BoxCollider>();
    return g.AddComponent<Rigidbody>();
}

void BM_FiveRopesStep(benchmark::State& state) {
    Engine engine;
    Time::SetFixedFrameTime(Time::FixedDeltaTime());  // one physics step per frame
    AssetDatabase::ResetMain(TETHER_BENCH_CONTENT_DIR);
    auto* pool = AssetDatabase::Main().Load<PoolObject>("player/RopePool.json");
    if (!pool) {
        state.SkipWithError("player/RopePool.json did not load");
        return;
    }
    pool->Init();
    PoolObjectReference<Rope> ropes(pool);
    std::vector<Rope*> tied;
    for (int i = 0; i < 5; ++i) {
        Rope& rope = *ropes.Get();
        Rigidbody& a = Box(Vector3(-3.0f, 2.0f * float(i), 0.0f));
        Rigidbody& b = Box(Vector3(3.0f, 2.0f * float(i), 0.0f));
        rope.MakeConnection(ConnectionPoint::Dynamic(a, a.GetPosition(), kVector3Up),
                            ConnectionPoint::Dynamic(b, b.GetPosition(), kVector3Up), true);
        tied.push_back(&rope);
    }
    for (int frame = 0; frame < 10; ++frame) engine.Tick();

    const long long before = AllocationCount();
    for (auto _ : state) {
        for (Rope* rope : tied) rope->FixedUpdate();
        benchmark::ClobberMemory();
    }
    state.counters["allocs/step"] =
        benchmark::Counter(double(AllocationCount() - before) / double(state.iterations()));
    for (Rope* rope : tied) rope->DestroyConnectionAndReturnToPool();
    AssetDatabase::ResetMain(TETHER_BENCH_CONTENT_DIR);
}
BENCHMARK(BM_FiveRopesStep);

}  // namespace
}  // namespace tether

BENCHMARK_MAIN();
