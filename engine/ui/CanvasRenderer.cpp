/*
 * Lays out and paints the shown root canvases into one batch, back to front, through a callback
 * subscribed to the display.
 */
#include "engine/ui/CanvasRenderer.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Display.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIPainter.h"

namespace tether {

void CanvasRenderer::Build(UIBatch& batch) {
    UIPainter painter(batch);
    static std::vector<Graphic*> graphics;  // reused: drawing allocates nothing in steady state
    for (Canvas* canvas : Canvas::RootCanvases()) {
        if (!canvas->IsShown()) continue;
        canvas->UpdateLayout();
        // Created after UpdateLayout has placed the elements and released before the next canvas
        // runs its own layout.
        RectTransform::FrozenLayout frozen;
        graphics.clear();
        canvas->CollectGraphics(graphics);
        for (Graphic* g : graphics) {
            const float alpha = CanvasGroup::EffectiveAlpha(g->GetGameObject());
            // A fully faded graphic is skipped without affecting its siblings.
            if (alpha > 0.0f) g->Draw(painter, alpha);
        }
    }
}

namespace {
// Registered once when the UI library is linked.
[[maybe_unused]] const SubscriptionId gCanvasDrawing = Display::UIDrawing().Subscribe(&CanvasRenderer::Build);
}  // namespace

}  // namespace tether
