#pragma once
// Swipes a paged view between its pages: the content follows the drag, and once released it
// eases toward the nearest page position.
#include "components/PageGroup.h"
#include "core/Optional.h"
#include "engine/ui/PointerEventData.h"

namespace tether {

class PageProgressPoints;
class RectTransform;

class PageGroupScroller : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
    TETHER_TYPE(PageGroupScroller, Component)

public:
    void OnEnable() override;
    void Update() override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

    // Moves x to the page position it settles on (pages `pageWidth` apart, 0 the first, going
    // left), answering the page index. A target one page past either end is pulled back by
    // the next call.
    static float Snap(float x, float pageWidth, int pageCount, int& pageIndex);
    static Vector2 ClosestPoint(Vector2 from, Vector2 a, Vector2 b) { return CloserToA(from, a, b) ? a : b; }
    static bool CloserToA(Vector2 from, Vector2 a, Vector2 b) { return glm::length(a - from) < glm::length(b - from); }

    void Setup(PageGroup* group, RectTransform* view, PageProgressPoints* progress = nullptr);
    int pageIndex() const { return _pageIndex; }
    Vector2 currentPos() const { return _currentPos; }
    bool dragging() const { return _dragging; }

private:
    Ref<PageGroup> _pageGroup;
    Ref<RectTransform> _viewRect;
    float _pageChangeSpeed = 10.0f;
    Optional<Ref<PageProgressPoints>> _progress;

    Vector2 _pointerStartLocalCursor{0.0f};
    bool _dragging = false;
    Vector2 _contentStartPosition{0.0f};
    float _pagesOffset = 0.0f;
    Vector2 _currentPos{0.0f};
    int _pageIndex = 0;
};

}  // namespace tether
