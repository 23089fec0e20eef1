#pragma once
// The rectangle of a UI element inside its parent's rectangle: anchors, pivot, size and
// position, in canvas units (pixels divided by the canvas scale), origin at the bottom left.
//
// With both anchors at one point the element has a fixed size (sizeDelta) and sits at
// anchoredPosition from that point; with anchors apart its edges follow the parent's and
// sizeDelta is what it adds to the anchored span. The object's Transform local scale (x, y)
// scales the element and its children about the pivot.
#include <cstdint>

#include "engine/core/Application.h"
#include "engine/core/Component.h"

namespace tether {

class Canvas;

class RectTransform final : public Component {
    TETHER_TYPE(RectTransform, Component)

public:
    RectTransform() = default;

    Vector2 AnchorMin() const { return _anchorMin; }
    Vector2 AnchorMax() const { return _anchorMax; }
    Vector2 Pivot() const { return _pivot; }
    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetAnchorMin(Vector2 v) { _anchorMin = v; }
    void SetAnchorMax(Vector2 v) { _anchorMax = v; }
    void SetAnchors(Vector2 min, Vector2 max) { _anchorMin = min; _anchorMax = max; }
    void SetPivot(Vector2 v) { _pivot = v; }
    void SetAnchoredPosition(Vector2 v) { _anchoredPosition = v; }
    void SetSizeDelta(Vector2 v) { _sizeDelta = v; }
    // Stretches to the parent's rectangle, with no offsets.
    void StretchToParent();

    // The rectangle in its own units relative to its pivot (x and y are -pivot * size).
    Rect GetRect() const;
    Vector2 Size() const { return {GetRect().width, GetRect().height}; }
    // Sets the size along one axis (0 = x, 1 = y) whatever the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // Where a point of the element (relative to the pivot) lies in canvas units, and back.
    Vector2 LocalToCanvas(Vector2 local) const;
    Vector2 CanvasToLocal(Vector2 canvas) const;
    // The element's rectangle in canvas units and in screen pixels (scale included).
    Rect GetCanvasRect() const;
    Rect GetScreenRect() const;

    bool ContainsScreenPoint(Vector2 screen) const { return GetScreenRect().Contains(screen); }
    // A screen pixel in the element's local space (relative to its pivot). False when the
    // element has no canvas (or a zero scale).
    bool ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const;

    // The nearest canvas at or above this element, and the root canvas above all.
    Canvas* GetCanvas() const;
    Canvas* GetRootCanvas() const;
    // The parent's RectTransform, or null at a canvas root.
    RectTransform* ParentRect() const;

    // While one is alive, rectangles are computed once and reused: for walks that read many
    // rectangles and change none (hit testing, drawing). Nested scopes share the outer one.
    class FrozenLayout {
    public:
        FrozenLayout();
        ~FrozenLayout();
        FrozenLayout(const FrozenLayout&) = delete;
        FrozenLayout& operator=(const FrozenLayout&) = delete;

    private:
        bool _outer;
    };

private:
    struct Cache {
        std::uint64_t rectPass = 0, mappingPass = 0;
        Rect rect;
        Vector2 scale{1.0f}, offset{0.0f};
    };
    // Scale and offset from local (pivot-relative) units to canvas units.
    void Mapping(Vector2& scale, Vector2& offset) const;
    void ComputeMapping(Vector2& scale, Vector2& offset) const;
    Rect ComputeRect() const;
    bool IsRootOfCanvas() const;

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition{0.0f, 0.0f};
    Vector2 _sizeDelta{100.0f, 100.0f};
    mutable Cache _cache;
};

}  // namespace tether
