/*
 * Tracks the enabled canvases, sorts the root ones into drawing order and works out how canvas
 * units map to screen pixels. OnEnable and OnDisable keep a shared registry up to date, and
 * RootCanvases filters and sorts it anew for drawing and, read backwards, for hit tests. Each
 * canvas then answers whether it is shown, lays out its tree and collects its graphics. The canvas
 * group queries climb from an object through its parents, combining the enabled groups they meet.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/EngineLifetime.h"
#include "engine/core/GameObject.h"
#include "engine/core/InstanceList.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Serializer.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ComponentLookup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"

namespace tether {

TETHER_ENUM_NAMES(RenderMode, {RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"}, {RenderMode::WorldSpace, "WorldSpace"})

TETHER_REGISTER(Canvas) {
    // The enable order is left out of these fields because OnEnable stamps it afresh.
    type.Field("renderMode", &Canvas::_renderMode);
    type.Field("worldCamera", &Canvas::_worldCamera);
    type.Field("sortingOrder", &Canvas::_sortingOrder);
    type.Field("referenceResolution", &Canvas::_referenceResolution);
    type.Field("matchWidthOrHeight", &Canvas::_matchWidthOrHeight);
}
TETHER_REGISTER(CanvasGroup) {
    type.Field("alpha", &CanvasGroup::_alpha);
    type.Field("interactable", &CanvasGroup::_interactable);
    type.Field("blocksRaycasts", &CanvasGroup::_blocksRaycasts);
    type.Field("ignoreParentGroups", &CanvasGroup::_ignoreParentGroups);
}

namespace {
InstanceList<Canvas>& Registry() {
    static InstanceList<Canvas> all;
    return all;
}
std::uint64_t gEnableCounter = 0;
}  // namespace

TETHER_ENGINE_RESET(CanvasEnableOrder) { gEnableCounter = 0; }

// Repeats the removal done in OnDisable, so the registry keeps no pointer to a destroyed canvas.
Canvas::~Canvas() { Registry().Remove(this); }

void Canvas::OnEnable() {
    // Re-enabling a canvas takes a new, higher number, which moves it on top of the screen
    // canvases that share its sorting order.
    _enableOrder = ++gEnableCounter;
    Registry().Add(this);
    EventSystem::EnsureExists();
}

void Canvas::OnDisable() { Registry().Remove(this); }

// Can still be null when there is no main camera either, so callers check the result.
Camera* Canvas::WorldCamera() const {
    if (Camera* c = _worldCamera.Get()) return c;
    return Camera::Main();
}

void Canvas::SetWorldCamera(Camera* c) { _worldCamera = c; }

bool Canvas::IsShown() const {
    if (_renderMode == RenderMode::ScreenSpaceOverlay) return true;
    const Camera* cam = WorldCamera();
    // The z of the viewport point serves as the depth in front of the camera. A canvas exactly on
    // the near plane counts as hidden.
    return cam && cam->WorldToViewportPoint(GetTransform().GetPosition()).z > cam->NearClipPlane();
}

Vector2 Canvas::ScreenOrigin() const {
    const Camera* cam = WorldCamera();
    if (_renderMode == RenderMode::ScreenSpaceOverlay || !cam) return Vector2(0.0f);
    const Vector3 p = cam->WorldToScreenPoint(GetTransform().GetPosition());
    return Vector2(p.x, p.y);
}

float Canvas::ScaleFactor() const {
    if (_renderMode == RenderMode::WorldSpace) {
        const Camera* cam = WorldCamera();
        if (!cam) return 0.0f;
        const float depth = cam->WorldToViewportPoint(GetTransform().GetPosition()).z;
        const Rect px = cam->PixelRect();
        // Height of the visible slice of world at the canvas's depth. With a 60 degree field of
        // view and depth 10 it is 2 * 10 * tan(30), about 11.55 units, so a 1080 pixel view gives
        // about 93.5 pixels per world unit before the transform's scale.
        const float viewHeight = cam->Orthographic() ? 2.0f * cam->OrthographicSize()
                                                     : 2.0f * depth * std::tan(glm::radians(cam->FieldOfView()) * 0.5f);
        // Must come before the division: at or behind the camera there is no meaningful size, and
        // 0 tells callers so.
        if (depth <= 0.0f || viewHeight <= 0.0f) return 0.0f;
        return px.height / viewHeight * GetTransform().GetLossyScale().x;
    }
    // Both axes must be positive, as each one is a divisor below.
    if (_referenceResolution.x <= 0.0f || _referenceResolution.y <= 0.0f) return 1.0f;
    // For a 1000x1000 reference on a 2000x4000 screen, w is 2 and h is 4; a match of 0.5 gives
    // 2^(0.5 * 1 + 0.5 * 2), about 2.83.
    const float w = float(Screen::Width()) / _referenceResolution.x;
    const float h = float(Screen::Height()) / _referenceResolution.y;
    const float m = std::clamp(_matchWidthOrHeight, 0.0f, 1.0f);
    // Blended in log space, so matching halfway between a 2x and a 0.5x screen gives 1x.
    return std::exp2(std::log2(w) * (1.0f - m) + std::log2(h) * m);
}

void Canvas::SetReferenceResolution(Vector2 r, float matchWidthOrHeight) {
    _referenceResolution = r;
    _matchWidthOrHeight = matchWidthOrHeight;
}

Vector2 Canvas::Size() const {
    if (_renderMode == RenderMode::WorldSpace) {
        const RectTransform* rt = ui_detail::Find<RectTransform>(GetGameObject());
        return rt ? rt->SizeDelta() : Vector2(0.0f);
    }
    const float k = ScaleFactor();
    // A 1920x1080 screen at scale 1.5 measures 1280x720 units. The fallback to 1 avoids dividing
    // by zero.
    return Vector2(float(Screen::Width()), float(Screen::Height())) / (k > 0.0f ? k : 1.0f);
}

bool Canvas::IsRootCanvas() const {
    // Starts at the parent, so the canvas does not find itself. The lookup ignores the enabled
    // state: a disabled canvas above still keeps this one from being a root.
    for (const Transform* t = GetTransform().GetParent(); t; t = t->GetParent())
        if (ui_detail::Find<Canvas>(t->GetGameObject())) return false;
    return true;
}

// Appends without clearing, so a caller that reuses its vector must empty it first. Nested
// canvases are not skipped: their graphics join the root's list, which is why drawing and hit
// tests visit roots only.
void Canvas::CollectGraphics(std::vector<Graphic*>& out) const {
    GetGameObject().WalkDown(false, [&](const GameObject& g) {
        ui_detail::ForEach<Graphic>(g, [&](Graphic& graphic) {
            if (graphic.IsEnabled()) out.push_back(&graphic);
        });
        return true;
    });
}

void Canvas::UpdateLayout() {
    GetGameObject().WalkDown(false, [](const GameObject& g) {
        ui_detail::ForEach<LayoutController>(g, [](LayoutController& layout) {
            if (layout.IsEnabled()) layout.ApplyLayout();
        });
        return true;
    });
}

const std::vector<Canvas*>& Canvas::RootCanvases() {
    static std::vector<Canvas*> roots;  // reused: the per-frame walks allocate nothing
    roots.clear();
    for (Canvas* c : Registry().All())
        if (c->IsRootCanvas()) roots.push_back(c);
    // Each canvas is measured by its own camera; one without a camera counts as depth 0.
    auto depth = [](const Canvas* c) {
        const Camera* cam = c->WorldCamera();
        return cam ? cam->WorldToViewportPoint(c->GetTransform().GetPosition()).z : 0.0f;
    };
    // World canvases under the screen ones, farthest first; screen canvases by sorting order,
    // then by when they were enabled. Insertion sort: a handful of canvases, no buffer.
    auto before = [&](const Canvas* a, const Canvas* b) {
        // World canvases sort first whatever their sorting order: that number is compared only
        // between two screen canvases.
        const bool aw = a->_renderMode == RenderMode::WorldSpace, bw = b->_renderMode == RenderMode::WorldSpace;
        if (aw != bw) return aw;
        if (aw) return depth(a) > depth(b);
        return a->_sortingOrder != b->_sortingOrder ? a->_sortingOrder < b->_sortingOrder : a->_enableOrder < b->_enableOrder;
    };
    // Swaps only when the later canvas strictly precedes its neighbour, so world canvases at equal
    // depth keep their registry order.
    for (std::size_t i = 1; i < roots.size(); ++i)
        for (std::size_t j = i; j > 0 && before(roots[j], roots[j - 1]); --j) std::swap(roots[j], roots[j - 1]);
    return roots;
}

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1.0f;
    // Begins at the object itself, so a group on the same object counts. Two nested groups of 0.5
    // give 0.25.
    for (const Transform* t = &object.GetTransform(); t; t = t->GetParent()) {
        const CanvasGroup* g = ui_detail::Find<CanvasGroup>(t->GetGameObject());
        // A disabled group is passed over entirely, so its ignoreParentGroups does not end the
        // climb either.
        if (!g || !g->IsEnabled()) continue;
        alpha *= g->_alpha;
        if (g->_ignoreParentGroups) break;
    }
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    for (const Transform* t = &object.GetTransform(); t; t = t->GetParent()) {
        const CanvasGroup* g = ui_detail::Find<CanvasGroup>(t->GetGameObject());
        if (!g || !g->IsEnabled()) continue;
        // Tested before ignoreParentGroups: a locked group locks its subtree even when it ignores
        // its parents, while an unlocked one that ignores them hides any lock higher up.
        if (!g->_interactable) return false;
        if (g->_ignoreParentGroups) break;
    }
    return true;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
    for (const Transform* t = &object.GetTransform(); t; t = t->GetParent()) {
        const CanvasGroup* g = ui_detail::Find<CanvasGroup>(t->GetGameObject());
        if (!g || !g->IsEnabled()) continue;
        // The same order as in AllowsInteraction: the group's own refusal counts before it cuts
        // off its parents.
        if (!g->_blocksRaycasts) return false;
        if (g->_ignoreParentGroups) break;
    }
    return true;
}

}  // namespace tether
