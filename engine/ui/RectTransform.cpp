/*
 * Resolves anchors, pivot and offsets into rectangles by recursing through the parents up to the
 * root canvas. GetRect yields the size around the pivot and Mapping the scale and offset to canvas
 * units; the point conversions and the canvas and screen rectangles are built on these two.
 * Results are computed on demand, and are kept only while a FrozenLayout is alive.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Serializer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ComponentLookup.h"

namespace tether {

TETHER_REGISTER(RectTransform) {
    type.Field("anchorMin", &RectTransform::_anchorMin);
    type.Field("anchorMax", &RectTransform::_anchorMax);
    type.Field("pivot", &RectTransform::_pivot);
    type.Field("anchoredPosition", &RectTransform::_anchoredPosition);
    type.Field("sizeDelta", &RectTransform::_sizeDelta);
}

namespace {
std::uint64_t gFrozenPass = 0;  // 0: not frozen
// Each outermost scope takes a new number, so cache entries stamped in an earlier one stop
// matching and need no clearing. It is incremented before use, which leaves 0 free to mean not
// frozen.
std::uint64_t gPassCounter = 0;
}  // namespace

RectTransform::FrozenLayout::FrozenLayout() : _outer(gFrozenPass == 0) {
    if (_outer) gFrozenPass = ++gPassCounter;
}

RectTransform::FrozenLayout::~FrozenLayout() {
    // A nested scope must not end the pass its outer scope still relies on.
    if (_outer) gFrozenPass = 0;
}

void RectTransform::StretchToParent() {
    _anchorMin = Vector2(0.0f);
    _anchorMax = Vector2(1.0f);
    _anchoredPosition = Vector2(0.0f);
    _sizeDelta = Vector2(0.0f);
}

bool RectTransform::IsRootOfCanvas() const {
    const Canvas* c = ui_detail::Find<Canvas>(GetGameObject());
    return c && c->IsRootCanvas();
}

RectTransform* RectTransform::ParentRect() const {
    // A root canvas ends the recursion even if its object has a parent.
    if (IsRootOfCanvas()) return nullptr;
    const Transform* parent = GetTransform().GetParent();
    return parent ? ui_detail::Find<RectTransform>(parent->GetGameObject()) : nullptr;
}

Rect RectTransform::GetRect() const {
    // Setters do not clear the cache, so a rectangle already read in this pass keeps its old value
    // until the outermost scope ends.
    if (gFrozenPass != 0 && _cache.rectPass == gFrozenPass) return _cache.rect;
    Rect r = ComputeRect();
    if (gFrozenPass != 0) {
        _cache.rect = r;
        _cache.rectPass = gFrozenPass;
    }
    return r;
}

Rect RectTransform::ComputeRect() const {
    if (IsRootOfCanvas()) {
        const Canvas* canvas = ui_detail::Find<Canvas>(GetGameObject());
        const Vector2 size = canvas->Size();
        // A world canvas is a rectangle around its pivot; a screen canvas starts at the corner.
        if (canvas->GetRenderMode() == RenderMode::WorldSpace) return Rect{-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
        return Rect{0.0f, 0.0f, size.x, size.y};
    }
    const RectTransform* parent = ParentRect();
    const Rect pr = parent ? parent->GetRect() : Rect{0, 0, 0, 0};
    const Vector2 span = (_anchorMax - _anchorMin) * Vector2(pr.width, pr.height);
    // Anchors 0 and 1 in a parent 400 wide with a sizeDelta of -20 give 380; with equal anchors
    // the span is 0 and sizeDelta is the whole size.
    const Vector2 size = span + _sizeDelta;
    return Rect{-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const RectTransform* parent = ParentRect();
    const Rect pr = parent ? parent->GetRect() : Rect{0, 0, 0, 0};
    const float parentSize = axis == 0 ? pr.width : pr.height;
    // ComputeRect's size formula solved for sizeDelta: a size of 300 with anchors 0 and 1 in a
    // parent of 400 stores -100.
    _sizeDelta[axis] = size - (_anchorMax[axis] - _anchorMin[axis]) * parentSize;
}

void RectTransform::Mapping(Vector2& scale, Vector2& offset) const {
    if (gFrozenPass != 0 && _cache.mappingPass == gFrozenPass) {
        scale = _cache.scale;
        offset = _cache.offset;
        return;
    }
    ComputeMapping(scale, offset);
    if (gFrozenPass != 0) {
        _cache.scale = scale;
        _cache.offset = offset;
        _cache.mappingPass = gFrozenPass;
    }
}

void RectTransform::ComputeMapping(Vector2& scale, Vector2& offset) const {
    if (IsRootOfCanvas()) {
        const Canvas* canvas = ui_detail::Find<Canvas>(GetGameObject());
        const float k = canvas->ScaleFactor();
        scale = Vector2(1.0f);
        // Divided by the scale factor because GetScreenRect multiplies by it again.
        offset = canvas->GetRenderMode() == RenderMode::WorldSpace && k > 0.0f ? canvas->ScreenOrigin() / k : Vector2(0.0f);
        return;
    }
    const RectTransform* parent = ParentRect();
    Vector2 ps(1.0f), po(0.0f);
    Rect pr{0, 0, 0, 0};
    if (parent) {
        parent->Mapping(ps, po);
        pr = parent->GetRect();
    }
    // The pivot's place in the parent's local space.
    const Vector2 aMin = Vector2(pr.x, pr.y) + _anchorMin * Vector2(pr.width, pr.height);
    const Vector2 aMax = Vector2(pr.x, pr.y) + _anchorMax * Vector2(pr.width, pr.height);
    // The pivot also picks the spot between the anchors: with anchors 0 and 1 across 400 units,
    // pivot 0.25 and position 10, it lies 110 from the parent's left edge.
    const Vector2 pivotInParent = aMin + (aMax - aMin) * _pivot + _anchoredPosition;
    const Vector3 s = GetTransform().GetLocalScale();
    scale = ps * Vector2(s.x, s.y);
    // Only the parent's scale applies to the offset; the element's own scale acts about the pivot
    // and so leaves it in place.
    offset = po + ps * pivotInParent;
}

Vector2 RectTransform::LocalToCanvas(Vector2 local) const {
    Vector2 s, o;
    Mapping(s, o);
    return o + s * local;
}

Vector2 RectTransform::CanvasToLocal(Vector2 canvas) const {
    Vector2 s, o;
    Mapping(s, o);
    // An axis scaled to zero cannot be inverted and yields 0.
    return Vector2(s.x != 0.0f ? (canvas.x - o.x) / s.x : 0.0f, s.y != 0.0f ? (canvas.y - o.y) / s.y : 0.0f);
}

Rect RectTransform::GetCanvasRect() const {
    const Rect r = GetRect();
    const Vector2 a = LocalToCanvas({r.x, r.y});
    const Vector2 b = LocalToCanvas({r.x + r.width, r.y + r.height});
    // A negative local scale swaps the corners, so they are sorted again to keep width and height
    // positive.
    const Vector2 lo = glm::min(a, b), hi = glm::max(a, b);
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect RectTransform::GetScreenRect() const {
    const Canvas* root = GetRootCanvas();
    const float k = root ? root->ScaleFactor() : 1.0f;
    const Rect r = GetCanvasRect();
    return Rect{r.x * k, r.y * k, r.width * k, r.height * k};
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const {
    const Canvas* root = GetRootCanvas();
    if (!root || root->ScaleFactor() <= 0.0f) return false;
    Vector2 s, o;
    Mapping(s, o);
    // Rejected here because CanvasToLocal would return 0 on that axis, which looks like a real
    // point at the pivot.
    if (s.x == 0.0f || s.y == 0.0f) return false;
    local = CanvasToLocal(screen / root->ScaleFactor());
    return true;
}

Canvas* RectTransform::GetCanvas() const { return GetGameObject().GetComponentInParent<Canvas>(true); }

Canvas* RectTransform::GetRootCanvas() const {
    Canvas* found = nullptr;
    // Goes on past nearer canvases, so the last one found is the topmost.
    for (const Transform* t = &GetTransform(); t; t = t->GetParent())
        if (Canvas* c = ui_detail::Find<Canvas>(t->GetGameObject())) found = c;
    return found;
}

}  // namespace tether
