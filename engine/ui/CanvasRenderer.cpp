// Draws every root canvas through Dear ImGui when a window is open. Nothing here runs
// headless: layout and events never depend on it.
#include <imgui.h>

#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Display.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIPainter.h"

namespace tether {

namespace {

void DrawCanvases() {
    UIPainter painter(ImGui::GetBackgroundDrawList(), Display::UIFont(), float(Screen::Height()));
    static std::vector<Graphic*> graphics;  // reused: drawing allocates nothing in steady state
    for (Canvas* canvas : Canvas::RootCanvases()) {
        if (!canvas->IsShown()) continue;
        canvas->UpdateLayout();
        RectTransform::FrozenLayout frozen;
        graphics.clear();
        canvas->CollectGraphics(graphics);
        for (Graphic* g : graphics) {
            const float alpha = CanvasGroup::EffectiveAlpha(g->GetGameObject());
            if (alpha > 0.0f) g->Draw(painter, alpha);
        }
    }
}

// Registered once when the UI library is linked.
[[maybe_unused]] const SubscriptionId gCanvasOverlay = Display::OverlayDrawing().Subscribe(&DrawCanvases);

}  // namespace

}  // namespace tether
