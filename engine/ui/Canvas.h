#pragma once
// The root of a UI tree.
//
// A screen-space canvas covers the whole screen, measured in canvas units: pixels divided by
// ScaleFactor, so a layout authored for a reference resolution keeps its proportions on other
// screens. A world-space canvas (health bars over enemies) is a rectangle of its own size
// standing at its transform, shown facing the screen where the camera sees it, one canvas unit
// being one world unit times the transform's scale. World canvases draw first, farthest first,
// then screen canvases by sorting order (higher on top); inside a canvas, later siblings draw
// over earlier ones and over their parents.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace tether {

class Camera;
class Graphic;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas final : public Component {
    TETHER_TYPE(Canvas, Component)

public:
    Canvas() = default;
    ~Canvas() override;

    RenderMode GetRenderMode() const { return _renderMode; }
    void SetRenderMode(RenderMode m) { _renderMode = m; }
    // The camera a world-space canvas is seen through; the main camera when not set.
    Camera* WorldCamera() const;
    void SetWorldCamera(Camera* c);
    // False for a world-space canvas behind its camera (or without one): nothing draws or
    // catches the pointer.
    bool IsShown() const;
    // Where a world-space canvas's origin lands on the screen, pixels.
    Vector2 ScreenOrigin() const;

    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    // Screen pixels per canvas unit. Screen space: 1 without a reference resolution; otherwise
    // the screen is compared with the reference, blending width (0) and height (1) by
    // MatchWidthOrHeight. World space: what one unit measures at the canvas's distance.
    float ScaleFactor() const;
    Vector2 ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vector2 r, float matchWidthOrHeight = 0.5f);
    // The canvas's size in its own units (a world canvas: its RectTransform's size).
    Vector2 Size() const;

    // True unless another canvas sits above this one.
    bool IsRootCanvas() const;

    // The graphics of this canvas's tree in drawing order (active and enabled only).
    void CollectGraphics(std::vector<Graphic*>& out) const;
    // Applies the layout groups of the tree (grid layouts, safe areas), parents first.
    void UpdateLayout();

    // Root canvases that are enabled, in drawing order (see above). The list is rebuilt by
    // every call: read it before asking again.
    static const std::vector<Canvas*>& RootCanvases();

    void OnEnable() override;
    void OnDisable() override;

private:
    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> _worldCamera;
    int _sortingOrder = 0;
    Vector2 _referenceResolution{0.0f, 0.0f};
    float _matchWidthOrHeight = 0.5f;
    std::uint64_t _enableOrder = 0;
};

// Fades and locks a subtree: the alphas of nested groups multiply; a group that is not
// interactable disables every selectable below it; one that does not block raycasts lets the
// pointer through to what lies behind. IgnoreParentGroups cuts the chain at this group.
class CanvasGroup final : public Component {
    TETHER_TYPE(CanvasGroup, Component)

public:
    float Alpha() const { return _alpha; }
    void SetAlpha(float a) { _alpha = a; }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool v) { _interactable = v; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool v) { _blocksRaycasts = v; }
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool v) { _ignoreParentGroups = v; }

    // The combined state of every enabled group from `object` up.
    static float EffectiveAlpha(const GameObject& object);
    static bool AllowsInteraction(const GameObject& object);
    static bool AllowsRaycasts(const GameObject& object);

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

}  // namespace tether
