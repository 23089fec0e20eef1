// The cost of the paths a section transition makes and follows: sampling a jump of 16 parabola
// segments through automatic control points at 0.3 rad, and the queries made along it. Queries
// must allocate nothing.
//
//   bench_paths --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/paths/BezierPath.h"
#include "engine/paths/VertexPath.h"
#include "tests/support/AllocationCounter.h"

namespace tether {
namespace {

constexpr int kSegments = 16;

// A jump from (0, 0, 0) to (12, 2, 4): a quadratic curve whose control point is raised above
// the middle by half the distance, at kSegments + 1 evenly spaced parameters.
std::vector<Vector3> Parabola() {
    const Vector3 a(0.0f), b(12.0f, 2.0f, 4.0f);
    const Vector3 c = (a + b) * 0.5f + kVector3Up * (glm::length(b - a) * 0.5f);
    std::vector<Vector3> points;
    for (int i = 0; i <= kSegments; ++i) {
        const float t = static_cast<float>(i) / kSegments;
        const Vector3 p = a + (c - a) * t, q = c + (b - c) * t;
        points.push_back(p + (q - p) * t);
    }
    return points;
}

void ReportAllocations(benchmark::State& state, long long before) {
    const double iterations = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["allocs/iter"] = double(AllocationCount() - before) / iterations;
}

// What a transition does once per travel: the Bezier path and a new vertex path.
void SampleParabola(benchmark::State& state) {
    const std::vector<Vector3> points = Parabola();
    std::size_t vertices = 0;
    const long long before = AllocationCount();
    for (auto _ : state) {
        const VertexPath path(BezierPath(points), nullptr, 0.3f);
        vertices = path.PointCount();
        benchmark::DoNotOptimize(path.LocalLength());
    }
    ReportAllocations(state, before);
    state.counters["vertices"] = double(vertices);
}
BENCHMARK(SampleParabola);

// Sampling again into a vertex path's own buffers.
void ResampleParabola(benchmark::State& state) {
    const BezierPath bezier(Parabola());
    VertexPath path(bezier, nullptr, 0.3f);
    const long long before = AllocationCount();
    for (auto _ : state) {
        path.Sample(bezier, nullptr, 0.3f);
        benchmark::DoNotOptimize(path.LocalLength());
    }
    ReportAllocations(state, before);
}
BENCHMARK(ResampleParabola);

// A path on a moved object and query points scattered around it, as events and players ask.
struct OnObject {
    OnObject() {
        space.SetPosition({3.0f, 1.0f, -2.0f});
        path.Sample(BezierPath(Parabola()), &space, 0.3f);
        for (int i = 0; i < 64; ++i) {
            const float t = static_cast<float>(i) / 63.0f;
            queries.push_back(path.GetPointAtTime(t) + Vector3(0.3f * (i % 5), -0.2f * (i % 3), 0.1f * (i % 7)));
        }
    }
    Engine engine;
    Transform& space = GameObject::Create("section").GetTransform();
    VertexPath path;
    std::vector<Vector3> queries;
};

void ClosestTime(benchmark::State& state) {
    OnObject scene;
    std::size_t i = 0;
    const long long before = AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.path.GetClosestTimeOnPath(scene.queries[i]));
        i = (i + 1) % scene.queries.size();
    }
    ReportAllocations(state, before);
    state.counters["vertices"] = double(scene.path.PointCount());
}
BENCHMARK(ClosestTime);

// Point and direction at a time: what a traveller asks every frame.
void PointAndDirectionAtTime(benchmark::State& state) {
    OnObject scene;
    float t = 0.0f;
    const long long before = AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.path.GetPointAtTime(t));
        benchmark::DoNotOptimize(scene.path.GetDirectionAtTime(t));
        t += 0.013f;
        if (t > 1.0f) t -= 1.0f;
    }
    ReportAllocations(state, before);
}
BENCHMARK(PointAndDirectionAtTime);

}  // namespace
}  // namespace tether

BENCHMARK_MAIN();
