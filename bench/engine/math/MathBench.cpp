// Per-frame math of tweens, cameras and ropes: curve and gradient sampling, the damped spring,
// look rotations and quaternion interpolation. Inputs vary per iteration so nothing folds away.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Gradient.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Rotation.h"

namespace tether {
namespace {

// Each benchmark prepares its inputs before the timed loop, makes one math call per iteration and
// hands the result to DoNotOptimize so the call cannot be dropped. The input then shifts slightly,
// and that small cost is part of the measured time. The curve built here has keys one unit apart
// with values alternating between 0 and 1.
AnimationCurve CurveWithKeys(int count) {
    std::vector<Keyframe> keys;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i);
        keys.emplace_back(t, (i % 2) ? 1.0f : 0.0f, 0.5f, -0.5f);
    }
    AnimationCurve curve(std::move(keys));
    curve.SetPostWrapMode(WrapMode::PingPong);
    return curve;
}

void BM_CurveEvaluate(benchmark::State& state) {
    const AnimationCurve curve = CurveWithKeys(static_cast<int>(state.range(0)));
    // With 16 keys the last is at 15 and span is 24, so samples from 15 to 24 use the post-wrap
    // mode.
    const float span = static_cast<float>(state.range(0)) * 1.5f;  // a third of samples wrap
    float t = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(curve.Evaluate(t));
        t += 0.37f;
        // Subtracting keeps the remainder, so later passes sample different points than a reset to
        // 0 would.
        if (t > span) t -= span;
    }
}
BENCHMARK(BM_CurveEvaluate)->Arg(2)->Arg(3)->Arg(16)->Arg(256);

void BM_GradientEvaluate(benchmark::State& state) {
    const Gradient gradient({{Color::Red(), 0.0f}, {Color::Green(), 0.2f}, {Color::Blue(), 1.0f}},
                            {{1.0f, 0.0f}, {0.0f, 1.0f}});
    float t = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gradient.Evaluate(t));
        t += 0.013f;
        if (t > 1.0f) t -= 1.0f;
    }
}
BENCHMARK(BM_GradientEvaluate);

void BM_SmoothDampVector(benchmark::State& state) {
    Vector3 position(0.0f);
    Vector3 velocity(0.0f);
    Vector3 target(10.0f, 2.0f, -3.0f);
    for (auto _ : state) {
        position = SmoothDamp(position, target, velocity, 0.3f, 1.0f / 60.0f);
        // x flips between about 10 and -9.999, so the position never settles on the target.
        target.x = -target.x + 0.001f;  // keep the spring moving
        benchmark::DoNotOptimize(position);
    }
}
BENCHMARK(BM_SmoothDampVector);

void BM_LookRotation(benchmark::State& state) {
    Vector3 forward(0.3f, -0.2f, 1.0f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(LookRotation(forward));
        // Only x drifts; z stays 1, so the direction never becomes zero or vertical.
        forward.x += 0.001f;
    }
}
BENCHMARK(BM_LookRotation);

void BM_QuaternionSlerp(benchmark::State& state) {
    const Quaternion a = EulerDegrees({10.0f, 20.0f, 30.0f});
    const Quaternion b = EulerDegrees({-40.0f, 100.0f, 5.0f});
    float t = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SlerpUnclamped(a, b, t));
        t += 0.01f;
        // Keeps t within 0 to 1, so the unclamped call interpolates and never extrapolates.
        if (t > 1.0f) t -= 1.0f;
    }
}
BENCHMARK(BM_QuaternionSlerp);

}  // namespace
}  // namespace tether

BENCHMARK_MAIN();
