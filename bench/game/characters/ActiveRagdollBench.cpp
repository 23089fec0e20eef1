// The per-step work of a section's enemies: 12 shipped robots standing on a floor, each with its
// physics rig's bounds, the ragdoll's balance drive, the mimic of every joint's drive and
// target, and the animation rig carried along. The physics step itself is not counted.
// Reports the time of one step for all 12 and the heap allocations per step.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "game/characters/ActiveRagdoll.h"
#include "game/characters/Character.h"
#include "game/characters/RigController.h"
#include "tests/support/AllocationCounter.h"
#include "tweening/TweenEngines.h"
#include "tweening/TweeningProjectSettings.h"

namespace tether {
namespace {

constexpr int kRobots = 12;

void BM_ActiveRagdollStep12Robots(benchmark::State& state) {
    auto engine = std::make_unique<Engine>();
    Time::SetFixedFrameTime(1.0f / 60.0f);
    AssetDatabase::ResetMain(TETHER_BENCH_CONTENT_DIR);
    TweeningProjectSettings tweening;
    tweening.Register();
    TweenEngines::InitRuntimeEngines();

    GameObject& floor = GameObject::Create("Floor");
    floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    floor.AddComponent<BoxCollider>().SetSize({60.0f, 1.0f, 60.0f});
    const Template* robot = AssetDatabase::Main().Load<Template>("templates/Robot.json");
    if (!robot) {
        state.SkipWithError("templates/Robot.json did not load");
        return;
    }
    std::vector<ActiveRagdoll*> ragdolls;
    for (int i = 0; i < kRobots; ++i) {
        GameObject* copy = Instantiate(*robot, {float(i % 4) * 2.0f - 3.0f, 0.0f, float(i / 4) * 2.0f}, kQuaternionIdentity);
        ragdolls.push_back(copy->GetComponent<Character>()->Ragdoll());
    }
    for (int frame = 0; frame < 60; ++frame) engine->Tick();  // initialised and standing

    const auto step = [&] {
        for (ActiveRagdoll* ragdoll : ragdolls) {
            ragdoll->PhysicsRig()->FixedUpdate();
            ragdoll->AnimationRig()->FixedUpdate();
            ragdoll->FixedUpdate();
        }
    };
    step();
    const long long before = AllocationCount();
    std::size_t steps = 0;
    for (auto _ : state) {
        step();
        ++steps;
    }
    state.counters["allocs/step"] = double(AllocationCount() - before) / double(steps ? steps : 1);
    state.counters["robots"] = kRobots;
}
BENCHMARK(BM_ActiveRagdollStep12Robots)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tether

BENCHMARK_MAIN();
