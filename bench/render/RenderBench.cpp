// Frame cost of the renderer and the canvas UI. The drawing benchmarks need a window (run
// them under xvfb-run for Mesa's software OpenGL); the layout-and-events one runs anywhere.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/LatticeDeformer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/AllocationCounter.h"

namespace tether {
namespace {

// A camera looking over the meshes and the sun; `shadows` turns its shadow map on.
void AddCamera(bool shadows = true) {
    GameObject& cam = GameObject::Create("Camera");
    cam.AddComponent<Camera>();
    cam.GetTransform().SetPosition(Vector3(0, 12, -22));
    cam.GetTransform().LookAt(Vector3(0, 0, 4));
    GameObject& light = GameObject::Create("Light");
    // Turning shadows off keeps the light in the scene and only gives its shadows zero strength,
    // so runs with and without them light the same meshes.
    light.AddComponent<Light>().SetShadowStrength(shadows ? 0.75f : 0.0f);
    light.GetTransform().LookAt(Vector3(0.3f, -1, 0.5f));
}

// The caller owns the materials. Each renderer gets a raw pointer into `materials`, so the vector
// has to keep them for as long as frames are drawn. Growing the vector is harmless, because it
// moves the unique_ptrs and not the materials they point to.
void AddMeshes(int count, std::vector<std::unique_ptr<Material>>& materials) {
    for (int i = 0; i < 6; ++i)
        materials.push_back(std::make_unique<Material>(Color(0.2f + 0.13f * float(i), 0.5f, 0.9f - 0.12f * float(i), 1)));
    // Shape follows i % 3 and, with a vector that started empty, material follows i % 6, so a
    // material is always paired with the same shape: materials 0 and 3 go to spheres. 300 meshes
    // give six combinations of 50 each.
    for (int i = 0; i < count; ++i) {
        GameObject& g = GameObject::Create("Mesh");
        auto& r = g.AddComponent<MeshRenderer>();
        r.SetMesh(&Mesh::Primitive(i % 3 == 0 ? PrimitiveType::Sphere : i % 3 == 1 ? PrimitiveType::Box : PrimitiveType::Capsule));
        r.SetSharedMaterial(materials[std::size_t(i) % materials.size()].get());
        // Rows of 20 along x from -10 to 9, each row 1.5 further back. Mesh 45 lands at x = 5 - 10
        // = -5 and z = 2 * 1.5 = 3; 300 meshes fill 15 rows, up to z = 21.
        g.GetTransform().SetPosition(Vector3(float(i % 20) - 10.0f, 0.5f, float(i / 20) * 1.5f));
        g.GetTransform().SetLocalScale(Vector3(0.8f));
    }
}

// A canvas of `count` elements: a panel, a grid of buttons with captions, labels.
Canvas& AddCanvas(int count) {
    GameObject& root = GameObject::Create("Canvas");
    Canvas& canvas = root.AddComponent<Canvas>();
    root.AddComponent<RectTransform>();
    GameObject& grid = GameObject::Create("Grid");
    grid.GetTransform().SetParent(&root.GetTransform());
    auto& gridRect = grid.AddComponent<RectTransform>();
    gridRect.StretchToParent();
    grid.AddComponent<Image>().SetColor(Color(0, 0, 0, 0.3f));
    auto& layout = grid.AddComponent<GridLayoutGroup>();
    layout.SetCellSize(Vector2(100, 60));
    layout.SetSpacing(Vector2(6, 6));
    // Starts at 1 for the grid panel; each pass adds a button and its caption. For a count of 50
    // the loop stops at 49 elements, with 24 buttons captioned "Level 1", "Level 3" up to "Level
    // 47". The canvas root is not counted.
    int made = 1;
    while (made + 2 <= count) {
        GameObject& b = GameObject::Create("Button");
        b.GetTransform().SetParent(&grid.GetTransform());
        b.AddComponent<RectTransform>();
        b.AddComponent<Image>().SetColor(Color(0.2f, 0.6f, 0.3f, 1));
        b.AddComponent<Button>();
        GameObject& t = GameObject::Create("Caption");
        t.GetTransform().SetParent(&b.GetTransform());
        t.AddComponent<RectTransform>().StretchToParent();
        t.AddComponent<Text>().SetText("Level " + std::to_string(made));
        made += 2;
    }
    return canvas;
}

// On null the state is already marked as skipped, so the caller must return without entering its
// timing loop.
std::unique_ptr<Display> OpenWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return nullptr;
    }
    auto display = Display::Open(DisplayOptions{false, 540, 960, "render bench"});
    if (!display) state.SkipWithError("no window or OpenGL context");
    return display;
}

void BM_FrameWith300Meshes(benchmark::State& state) {
    Engine engine;
    Time::SetFixedFrameTime(1.0f / 60.0f);
    // Declared after the engine, so the window is destroyed before the engine is.
    auto display = OpenWindow(state);
    if (!display) return;
    std::vector<std::unique_ptr<Material>> materials;
    AddCamera(state.range(0) != 0);
    AddMeshes(300, materials);
    long frames = 0;
    long long allocationsBefore = 0;
    for (auto _ : state) {
        // Frames 0 to 9 are left out of the allocation count as warm-up, though their time is
        // still measured.
        if (frames == 10) allocationsBefore = AllocationCount();
        display->PumpEvents();
        engine.Tick();
        display->Present();
        ++frames;
    }
    state.counters["meshes"] = 300;
    // Averages over the counted frames only: 110 frames divide by 100. A run of ten or fewer
    // reports no allocation figure, which also keeps the divisor above zero.
    if (frames > 10) state.counters["allocs/frame"] = double(AllocationCount() - allocationsBefore) / double(frames - 10);
}
BENCHMARK(BM_FrameWith300Meshes)->ArgName("shadows")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FrameWithCanvasOf50(benchmark::State& state) {
    Engine engine;
    Time::SetFixedFrameTime(1.0f / 60.0f);
    auto display = OpenWindow(state);
    if (!display) return;
    AddCamera();
    AddCanvas(50);
    for (auto _ : state) {
        display->PumpEvents();
        engine.Tick();
        display->Present();
    }
}
BENCHMARK(BM_FrameWithCanvasOf50)->Unit(benchmark::kMillisecond);

// Layout of the whole canvas and one pointer step through the event system, no drawing.
void BM_CanvasLayoutAndEvents(benchmark::State& state) {
    Engine engine;
    // No window is opened here, so the size is set by hand, to the same 540 x 960 as the drawing
    // benchmarks.
    Screen::SetSize(540, 960);
    Canvas& canvas = AddCanvas(50);
    EventSystem& events = EventSystem::EnsureExists();
    int frame = 0;
    long long allocationsBefore = 0;
    for (auto _ : state) {
        if (frame == 64) allocationsBefore = AllocationCount();  // warm after a few cycles
        canvas.UpdateLayout();
        // A press, a drag across the grid and a release, over and over.
        const int phase = frame % 8;
        // Phase 0 is at (60, 900), phase 1 at (100, 870) and phase 7 at (340, 690). The delta
        // passed below matches that step of (40, -30); it is zero on phase 0, so the jump back to
        // the start does not count as movement.
        const Vector2 p(60.0f + float(phase) * 40.0f, 900.0f - float(phase) * 30.0f);
        events.Process(phase == 0, phase == 7, phase != 7, p, phase == 0 ? Vector2(0.0f) : Vector2(40, -30));
        ++frame;
    }
    // Counting starts at 64, eight full gestures in, so it begins on a press.
    if (frame > 64) state.counters["allocs/iter"] = double(AllocationCount() - allocationsBefore) / double(frame - 64);
}
BENCHMARK(BM_CanvasLayoutAndEvents)->Unit(benchmark::kMicrosecond);

// The deformer of a rope: a 4 x 12 x 4 lattice bending a capsule every physics step.
void BM_LatticeDeform(benchmark::State& state) {
    Engine engine;
    GameObject& g = GameObject::Create("Rope");
    auto& r = g.AddComponent<MeshRenderer>();
    r.SetMesh(&Mesh::Primitive(PrimitiveType::Capsule));
    auto& d = g.AddComponent<LatticeDeformer>();
    d.SetResolution(Vector3Int(4, 12, 4));
    // The first deform runs before the loop, which keeps any one-time setup out of the timing.
    d.Deform();
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.02f;
        // Offsets are taken from the rest points, so they never add up over iterations: a point
        // stays within 0.2 of rest along x. Rows differ in phase by one radian per y, which bends
        // the capsule instead of sliding it. Setting these 192 points is part of the measured
        // time.
        for (int z = 0; z < 4; ++z)
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 4; ++x) d.SetControlPoint(x, y, z, d.GetRestPoint(x, y, z) + Vector3(std::sin(t + float(y)) * 0.2f, 0, 0));
        d.Deform();
    }
    state.counters["vertices"] = double(Mesh::Primitive(PrimitiveType::Capsule).VertexCount());
}
BENCHMARK(BM_LatticeDeform)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tether

// Defines main(), so it has to stay outside the namespaces.
BENCHMARK_MAIN();
