// A section's robots at play: shipped robots standing in full ragdoll on a floor (physics rig
// simulated, balance and joint drives on, the idle clip playing) beside robots walking
// kinematically to a target (the enemy's walker pushing the root, the physics rig's bones copied
// from the walk clip every frame), or standing with their physics off; each robot with its break
// limits module. One engine frame of 0.02 s is one physics step: the whole step is timed (the
// characters' physics-step, frame and late-frame work, the animators, the physics world).
//
// Reported per step: the median time, the heap allocations (operator new; Bullet's own
// allocator is not counted in optimised builds), and the characters' own share: the median time
// of one step's worth of the characters' module moments (every CharacterModule and foot planter
// called directly, with the world frozen) against the median whole step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/characters/ActiveRagdoll.h"
#include "game/characters/AnimationRiggingFootPlanter.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterDismembering.h"
#include "game/characters/CharacterFollower.h"
#include "game/characters/CharacterKinematicRagdoll.h"
#include "game/characters/CharacterModule.h"
#include "game/characters/RigController.h"
#include "tests/game/characters/RobotTrials.h"
#include "tests/support/AllocationCounter.h"
#include "tweening/TweenEngines.h"
#include "tweening/TweeningProjectSettings.h"

namespace tether {
namespace {

using Clock = std::chrono::steady_clock;

constexpr float kStep = 0.02f;

double Median(std::vector<double>& samples) {
    if (samples.empty()) return 0.0;
    const auto middle = samples.begin() + std::ptrdiff_t(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

// The components whose per-step work is the characters' own: every module of every robot
// (both rigs included: the animation rig leaves the robot's subtree when the ragdoll frees it)
// and the foot planters of the animation rigs.
struct CharacterWork {
    std::vector<Component*> components;

    void Add(Character& robot) {
        std::vector<CharacterModule*> modules;
        robot.GetGameObject().GetComponentsInChildren(modules);
        std::vector<AnimationRiggingFootPlanter*> planters;
        if (RigController* animationRig = robot.Ragdoll()->AnimationRig()) {
            animationRig->GetGameObject().GetComponentsInChildren(modules);
            animationRig->GetGameObject().GetComponentsInChildren(planters);
        }
        // The animation rig may still be a child of the robot: each module once.
        for (CharacterModule* m : modules)
            if (std::find(components.begin(), components.end(), m) == components.end()) components.push_back(m);
        components.insert(components.end(), planters.begin(), planters.end());
    }
    // The moments the engine calls in one 0.02 s frame of one physics step.
    void RunOneStep() const {
        for (Component* c : components) c->FixedUpdate();
        for (Component* c : components) c->Update();
        for (Component* c : components) c->LateUpdate();
    }
};

// The shipped robots on a floor large enough to walk on for the whole run.
class RobotsScene {
public:
    RobotsScene() : _engine(std::make_unique<Engine>()) {
        Time::SetFixedFrameTime(kStep);
        AssetDatabase::ResetMain(TETHER_BENCH_CONTENT_DIR);
        _tweening.Register();
        TweenEngines::InitRuntimeEngines();
        _stage = std::make_unique<trials::RobotStage>("templates/Robot.json", 2000.0f);
    }
    bool Ready() const { return _stage->Ready(); }

    // A row of robots along x at depth z, 2 m apart, each with its break limits.
    std::vector<Character*> Row(int count, float z, bool walking = false) {
        std::vector<Character*> robots;
        for (int i = 0; i < count; ++i) {
            Character* robot = _stage->Spawn({float(i) * 2.0f - float(count - 1), 0.0f, z}, walking);
            if (!robot) continue;
            if (!robot->Modules().Get<CharacterDismembering>()) robot->AddNewModule<CharacterDismembering>();
            robots.push_back(robot);
        }
        Frames(1);  // the added modules initialised
        return robots;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) _engine->Tick();
    }
    Engine& engine() { return *_engine; }

private:
    std::unique_ptr<Engine> _engine;
    TweeningProjectSettings _tweening;
    std::unique_ptr<trials::RobotStage> _stage;
};

// Times `steps` whole steps and then `steps` of the characters' work alone.
void MeasureSteps(benchmark::State& state, RobotsScene& scene, const CharacterWork& work, int robots) {
    scene.Frames(100);  // settled, pools and lists grown
    std::vector<double> step, own;
    step.reserve(100000);
    own.reserve(100000);
    const long long before = AllocationCount();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        scene.engine().Tick();
        const auto t1 = Clock::now();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        step.push_back(seconds);
    }
    const long long allocations = AllocationCount() - before;
    const std::size_t steps = step.size();
    for (std::size_t i = 0; i < steps; ++i) {
        const auto t0 = Clock::now();
        work.RunOneStep();
        own.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    const double medianStep = Median(step), medianOwn = Median(own);
    state.counters["median_step_us"] = medianStep * 1e6;
    state.counters["allocs/step"] = double(allocations) / double(steps ? steps : 1);
    state.counters["characters_us"] = medianOwn * 1e6;
    state.counters["characters_share"] = medianStep > 0.0 ? medianOwn / medianStep : 0.0;
    state.counters["robots"] = robots;
}

// 12 robots walking kinematically toward a target 700 m ahead (they cover about 150 m in a
// run) beside 12 standing in full ragdoll.
void BM_RobotsStep12WalkersAnd12Ragdolls(benchmark::State& state) {
    RobotsScene scene;
    if (!scene.Ready()) {
        state.SkipWithError("the shipped robot or rope pool did not load");
        return;
    }
    GameObject& target = GameObject::Create("Target");
    target.GetTransform().SetPosition({0.0f, 0.0f, 700.0f});
    CharacterWork work;
    for (Character* robot : scene.Row(12, -3.0f)) work.Add(*robot);
    std::vector<Character*> walkers;
    for (Character* robot : scene.Row(12, 3.0f, true)) {
        auto* walker = robot->Modules().Get<CharacterKinematicRagdoll>();
        auto* follower = robot->Modules().Get<CharacterFollower>();
        if (!walker || !follower || !walker->KinematicEnabled()) {
            state.SkipWithError("a walking robot has no kinematic walker and follower");
            return;
        }
        follower->SetTarget(&target.GetTransform());
        walker->OnActorActivated();
        work.Add(*robot);
        walkers.push_back(robot);
    }
    const auto walked = [&walkers] {
        float z = 0.0f;
        for (const Character* robot : walkers) z += robot->GetTransform().GetPosition().z;
        return z / float(walkers.size());
    };
    const float startZ = walked();
    MeasureSteps(state, scene, work, 24);
    // They walked (the run's warm-up included), still kinematic.
    state.counters["walked_m"] = walked() - startZ;
}
BENCHMARK(BM_RobotsStep12WalkersAnd12Ragdolls)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1500);

// 24 robots in full ragdoll and 12 standing with physics off.
void BM_RobotsStep24RagdollsAnd12PhysicsOff(benchmark::State& state) {
    RobotsScene scene;
    if (!scene.Ready()) {
        state.SkipWithError("the shipped robot or rope pool did not load");
        return;
    }
    CharacterWork work;
    for (Character* robot : scene.Row(12, -6.0f)) work.Add(*robot);
    for (Character* robot : scene.Row(12, -3.0f)) work.Add(*robot);
    for (Character* robot : scene.Row(12, 3.0f)) {
        robot->Ragdoll()->SetPhysicsEnabled(false);
        work.Add(*robot);
    }
    MeasureSteps(state, scene, work, 36);
}
BENCHMARK(BM_RobotsStep24RagdollsAnd12PhysicsOff)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1500);

}  // namespace
}  // namespace tether

BENCHMARK_MAIN();
