// The canvas UI's cost per frame on the GL path (run under xvfb-run for Mesa's software
// OpenGL; skipped without a display): the shipped UI scene with the HUD open, and with the
// text-heavy settings screen open over the start screen. Measured apart: building the batch on
// the CPU (layout, text layout, quads) and the GL draw of that batch (finished, so the software
// rasteriser's work counts); the whole frame as ImGui drew the same texts from its baked font,
// beside it, for the old path.
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <imgui.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Display.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/UIBatch.h"
#include "engine/render/UIBatchPass.h"
#include "engine/scene/Boot.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/AllocationCounter.h"

namespace tether {
namespace {

enum Screen { kHud = 0, kSettings = 1 };

// The shipped UI in a 540 x 960 window with one screen open; null (skipped) without a window.
struct ShippedUI {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Display> display;

    bool Open(benchmark::State& state, int screen) {
        if (!std::getenv("DISPLAY")) {
            state.SkipWithError("no display: run under xvfb-run");
            return false;
        }
        const char* content = std::getenv("TETHER_CONTENT_DIR");
        Application::SetContentPath(content ? content : TETHER_BENCH_CONTENT_DIR);
        const std::filesystem::path data = std::filesystem::temp_directory_path() / "tether-ui-frame-bench";
        std::filesystem::create_directories(data);
        Application::SetPersistentDataPath(data.string());
        engine = std::make_unique<Engine>();
        Time::SetFixedFrameTime(1.0f / 60.0f);
        display = Display::Open(DisplayOptions{false, 540, 960, "ui frame bench"});
        if (!display) {
            state.SkipWithError("no window or OpenGL context");
            return false;
        }
        if (!Boot()) {
            state.SkipWithError("the game did not boot");
            return false;
        }
        Frames(120);  // the first level in, its start screen shown
        GameObject* safeArea = GameObject::Find("SafeArea");
        Transform* start = safeArea ? safeArea->GetTransform().Find("StartScreen") : nullptr;
        Transform* shown = safeArea ? safeArea->GetTransform().Find(screen == kHud ? "HUD" : "Settings") : nullptr;
        if (!start || !shown) {
            state.SkipWithError("the UI scene has no such screen");
            return false;
        }
        // The HUD alone as in play; the settings over the start screen as from its button.
        if (screen == kHud) start->GetGameObject().SetActive(false);
        shown->GetGameObject().SetActive(true);
        Frames(30);
        return true;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            display->PumpEvents();
            engine->Tick();
            display->Present();
        }
    }
};

void BM_UIBatchBuild(benchmark::State& state) {
    ShippedUI ui;
    if (!ui.Open(state, int(state.range(0)))) return;
    UIBatch batch;
    long iterations = 0;
    long long allocationsBefore = 0;
    for (auto _ : state) {
        if (iterations == 10) allocationsBefore = AllocationCount();
        batch.Clear();
        CanvasRenderer::Build(batch);
        benchmark::DoNotOptimize(batch.Vertices().data());
        ++iterations;
    }
    state.counters["quads"] = double(batch.Vertices().size() / 6);
    state.counters["draws"] = double(batch.Runs().size());
    if (iterations > 10) state.counters["allocs/frame"] = double(AllocationCount() - allocationsBefore) / double(iterations - 10);
}
BENCHMARK(BM_UIBatchBuild)->ArgName("settings")->Arg(kHud)->Arg(kSettings)->Unit(benchmark::kMicrosecond);

void BM_UIBatchDraw(benchmark::State& state) {
    ShippedUI ui;
    if (!ui.Open(state, int(state.range(0)))) return;
    UIBatch batch;
    CanvasRenderer::Build(batch);
    GLRenderer renderer;
    UIBatchPass pass;
    if (!renderer.Init(false) || !pass.Init(false)) {
        state.SkipWithError("cannot compile the shaders");
        return;
    }
    for (auto _ : state) {
        pass.Draw(batch, 540, 960, renderer);
        glFinish();
    }
    state.counters["draws"] = pass.DrawCalls();
}
BENCHMARK(BM_UIBatchDraw)->ArgName("settings")->Arg(kHud)->Arg(kSettings)->Unit(benchmark::kMicrosecond);

// The same open screen's texts through Dear ImGui's baked font into its background draw list,
// as the canvas was drawn before: a whole frame each, with the distance-field UI pass on
// (arg 1) or with the texts through ImGui instead (arg 0: the batch left empty).
void BM_UIFrameTextPath(benchmark::State& state) {
    ShippedUI ui;
    if (!ui.Open(state, int(state.range(0)))) return;
    const bool distanceField = state.range(1) != 0;
    std::vector<Text*> texts;
    for (Canvas* canvas : Canvas::RootCanvases()) {
        std::vector<Graphic*> graphics;
        canvas->CollectGraphics(graphics);
        for (Graphic* g : graphics)
            if (auto* t = dynamic_cast<Text*>(g)) texts.push_back(t);
    }
    ScopedSubscription imgui;
    if (!distanceField) {
        // Canvas drawing off: the texts alone, through ImGui, where the batch put them.
        for (Text* t : texts) t->SetEnabled(false);
        imgui = Display::OverlayDrawing().SubscribeScoped([&texts] {
            ImDrawList* list = ImGui::GetBackgroundDrawList();
            for (Text* t : texts) {
                const Rect r = t->GetRectTransform().GetScreenRect();
                list->AddText(Display::UIFont(), t->FontSize() * 0.75f, ImVec2(r.x, 960.0f - (r.y + r.height)), IM_COL32_WHITE,
                              t->GetText().c_str());
            }
        });
    }
    for (auto _ : state) {
        ui.Frames(1);
        glFinish();
    }
    state.counters["texts"] = double(texts.size());
}
BENCHMARK(BM_UIFrameTextPath)->ArgNames({"settings", "distanceField"})->Args({kHud, 0})->Args({kHud, 1})->Args({kSettings, 0})->Args({kSettings, 1})->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tether

BENCHMARK_MAIN();
