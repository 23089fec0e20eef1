// Cost of animating the robots of a section: 12 figures with full 55-bone humanoid rigs, each
// playing a looping walk that keys every bone, with half of them blending into an attack, and
// two-bone IK on both legs. Measures whole frames (the animators are the only per-frame work)
// and counts heap allocations inside the measured frames, which must stay at zero.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/animation/AnimationEventReceivers.h"
#include "engine/animation/Animator.h"
#include "engine/animation/TwoBoneIKConstraint.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/support/AllocationCounter.h"

namespace tether {
namespace {

// Receives the walk's foot events, as the feet-friction module does.
class Feet : public Component {
    TETHER_TYPE(Feet, Component)
public:
    void Step() { benchmark::DoNotOptimize(++steps); }
    long steps = 0;
};

}  // namespace
TETHER_REGISTER(Feet) { AnimationEventReceivers::Bind(type, "Step", &Feet::Step); }
namespace {

// Parent of each bone in a standard humanoid hierarchy (Hips is the root).
HumanBone ParentOf(HumanBone bone) {
    using B = HumanBone;
    const int i = static_cast<int>(bone);
    if (i >= int(B::LeftThumbProximal) && i <= int(B::RightLittleDistal)) {
        const int finger = (i - int(B::LeftThumbProximal)) % 3;  // proximal, intermediate, distal
        if (finger > 0) return static_cast<B>(i - 1);
        return i < int(B::RightThumbProximal) ? B::LeftHand : B::RightHand;
    }
    switch (bone) {
        case B::LeftUpperLeg: case B::RightUpperLeg: case B::Spine: return B::Hips;
        case B::LeftLowerLeg: return B::LeftUpperLeg;
        case B::RightLowerLeg: return B::RightUpperLeg;
        case B::LeftFoot: return B::LeftLowerLeg;
        case B::RightFoot: return B::RightLowerLeg;
        case B::LeftToes: return B::LeftFoot;
        case B::RightToes: return B::RightFoot;
        case B::Chest: return B::Spine;
        case B::UpperChest: return B::Chest;
        case B::Neck: return B::UpperChest;
        case B::Head: return B::Neck;
        case B::LeftEye: case B::RightEye: case B::Jaw: return B::Head;
        case B::LeftShoulder: case B::RightShoulder: return B::UpperChest;
        case B::LeftUpperArm: return B::LeftShoulder;
        case B::RightUpperArm: return B::RightShoulder;
        case B::LeftLowerArm: return B::LeftUpperArm;
        case B::RightLowerArm: return B::RightUpperArm;
        case B::LeftHand: return B::LeftLowerArm;
        case B::RightHand: return B::RightLowerArm;
        default: return B::LastBone;
    }
}

// A clip keying every bone's rotation (and the hips' position) with `keys` keys per second.
std::unique_ptr<AnimationClip> FullBodyClip(float length, float amplitude, int keys, bool loop) {
    auto clip = std::make_unique<AnimationClip>();
    const int count = static_cast<int>(length * keys);
    for (int b = 0; b < kHumanBoneCount; ++b)
        for (int k = 0; k <= count; ++k) {
            const float t = length * float(k) / float(count);
            const float phase = 6.2831853f * t / length + 0.3f * float(b);
            clip->AddRotationKey(static_cast<HumanBone>(b), t,
                                 glm::angleAxis(glm::radians(amplitude * std::sin(phase)), glm::normalize(Vector3(1, 0.2f * float(b % 3), 0.1f))));
        }
    for (int k = 0; k <= count; ++k) {
        const float t = length * float(k) / float(count);
        clip->AddPositionKey(HumanBone::Hips, t, {0.0f, 1.0f + 0.03f * std::sin(12.566f * t / length), 0.0f});
    }
    clip->SetLooping(loop);
    return clip;
}

struct Section {
    HumanRig rig;
    std::vector<std::unique_ptr<AnimationClip>> clips;
    AnimatorController controller;
    std::vector<Animator*> animators;
};

void Build(Section& s, int robots, bool withIK) {
    for (int b = 0; b < kHumanBoneCount; ++b) {
        // Paths: the chain of names from the hips down.
        std::string path;
        for (auto bone = static_cast<HumanBone>(b); bone != HumanBone::LastBone; bone = ParentOf(bone))
            path = std::string(HumanBoneName(bone)) + (path.empty() ? "" : "/" + path);
        s.rig.SetBone(static_cast<HumanBone>(b), path);
    }
    s.clips.push_back(FullBodyClip(1.0f, 25.0f, 12, true));   // walk
    for (float t : {0.0f, 0.5f}) {
        AnimationEvent step;
        step.time = t;
        step.function = "Step";
        s.clips.back()->AddEvent(step);
    }
    s.clips.push_back(FullBodyClip(0.8f, 45.0f, 12, false));  // attack
    s.controller.AddParameter("Attack", AnimatorParameterType::Bool);
    const int walk = s.controller.AddState("Walk", s.clips[0].get());
    s.controller.AddState("Attack", s.clips[1].get());
    auto& t = s.controller.AddTransition(walk, "Attack");
    t.conditions.push_back({AnimatorConditionMode::If, "Attack", 0.0f});
    t.duration = 1e6f;  // stays mid-blend for the whole run

    for (int r = 0; r < robots; ++r) {
        GameObject& root = GameObject::Create("Robot");
        root.GetTransform().SetPosition({float(r), 0.0f, 0.0f});
        std::vector<Transform*> bones(kHumanBoneCount, nullptr);
        for (int b = 0; b < kHumanBoneCount; ++b) {
            Transform& t2 = GameObject::Create(std::string(HumanBoneName(static_cast<HumanBone>(b)))).GetTransform();
            bones[std::size_t(b)] = &t2;
        }
        for (int b = 0; b < kHumanBoneCount; ++b) {
            const HumanBone parent = ParentOf(static_cast<HumanBone>(b));
            bones[std::size_t(b)]->SetParent(parent == HumanBone::LastBone ? &root.GetTransform() : bones[std::size_t(parent)], false);
            bones[std::size_t(b)]->SetLocalPosition({0.0f, 0.1f, 0.0f});
        }
        root.AddComponent<Feet>();
        Animator& animator = root.AddComponent<Animator>();
        animator.SetRig(&s.rig);
        animator.SetController(&s.controller);
        animator.SetBool("Attack", r % 2 == 1);
        s.animators.push_back(&animator);
        if (withIK)
            for (auto [upper, lower, foot] : {std::tuple{HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot},
                                              std::tuple{HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot}}) {
                Transform& target = GameObject::Create("FootTarget").GetTransform();
                target.SetPosition({float(r), 0.95f, 0.1f});
                auto& ik = root.AddComponent<TwoBoneIKConstraint>();
                ik.SetBones(bones[std::size_t(upper)], bones[std::size_t(lower)], bones[std::size_t(foot)]);
                ik.SetTarget(&target);
            }
    }
}

void BM_AnimateRobots(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    Section section;  // outlives the engine and its animators
    {
        Engine engine;
        Time::SetFixedFrameTime(1.0f / 60.0f);
        Time::SetFixedDeltaTime(1.0f);  // no physics steps in the measured frames
        Build(section, static_cast<int>(state.range(0)), state.range(1) != 0);
        for (int i = 0; i < 10; ++i) engine.Tick();  // bind, start, enter blends

        const long long before = AllocationCount();
        for (auto _ : state) engine.Tick();
        const long long allocations = AllocationCount() - before;
        // The figures must really be animated: half mid-blend, every bone written.
        const Animator& blending = *section.animators.back();
        if (!blending.IsInTransition() || !blending.IsAnimated(*section.animators.back()->GetTransform().Find("Hips/Spine")))
            state.SkipWithError("robots are not animated as set up");
        state.counters["allocs_per_frame"] = benchmark::Counter(double(allocations) / double(state.iterations()));
        state.counters["per_robot"] = benchmark::Counter(double(state.range(0)),
                                                        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
}

BENCHMARK(BM_AnimateRobots)
    ->ArgNames({"robots", "ik"})
    ->Args({12, 0})
    ->Args({12, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tether

BENCHMARK_MAIN();
