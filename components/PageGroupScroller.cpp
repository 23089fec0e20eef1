/*
 * Drives a page group's content rectangle from pointer drags. The drag handlers only store a
 * wanted position in _currentPos; Update writes it to the content, directly during a drag and
 * eased through Snap otherwise. The same pass hands the page index and count to the progress
 * points when they are enabled.
 */
#include "components/PageGroupScroller.h"

#include <algorithm>
#include <cmath>

#include "components/PageProgressPoints.h"
#include "engine/core/Time.h"
#include "engine/reflect/Serializer.h"
#include "engine/ui/RectTransform.h"

namespace tether {

TETHER_REGISTER(PageGroupScroller) {
    type.Field("pageGroup", &PageGroupScroller::_pageGroup);
    type.Field("viewRect", &PageGroupScroller::_viewRect);
    type.Field("pageChangeSpeed", &PageGroupScroller::_pageChangeSpeed);
    type.Field("progress", &PageGroupScroller::_progress);
}

void PageGroupScroller::Setup(PageGroup* group, RectTransform* view, PageProgressPoints* progress) {
    _pageGroup = group;
    _viewRect = view;
    _progress = Optional<Ref<PageProgressPoints>>(Ref<PageProgressPoints>(progress), progress != nullptr);
    if (IsActiveAndEnabled()) OnEnable();
}

void PageGroupScroller::OnEnable() {
    const float view = _viewRect ? _viewRect->Size().x : 0.0f;
    // The page step stays cached until the next OnEnable or Setup. It agrees with PageGroup's
    // spacing when pages are as wide as the view.
    _pagesOffset = view + (_pageGroup ? _pageGroup->offset() : 0.0f);
}

float PageGroupScroller::Snap(float x, float w, int n, int& pageIndex) {
    if (w <= 0.0f || n < 1) {
        pageIndex = 0;
        return 0.0f;
    }
    const float r = std::abs(std::fmod(x, w));  // fmod keeps the sign of x
    const float p = std::clamp(std::floor(-x / w), 0.0f, float(n - 1));
    const float sign = x >= 0.0f ? 1.0f : -1.0f;
    // With w = 1000 and n = 3, x = -1300 gives r = 300 and p = 1, so it settles at -1000, page 1;
    // x = -1600 has r = 600 and goes on to -2000, page 2. At x = -2600 the result is -3000 with
    // the index held at 2, and the next call answers -2000.
    const float snapped = sign * ((r < w - r ? 0.0f : w) + w * p);
    pageIndex = std::min(n - 1, int(std::abs(std::floor(snapped / w))));
    return snapped;
}

void PageGroupScroller::OnBeginDrag(PointerEventData& e) {
    if (!_viewRect || !_pageGroup || !_pageGroup->ContentRect()) return;
    Vector2 local;
    if (!_viewRect->ScreenPointToLocalPoint(e.position, local)) return;
    _pointerStartLocalCursor = local;
    _contentStartPosition = _pageGroup->ContentRect()->AnchoredPosition();
    _currentPos = _contentStartPosition;
    // Set last, so a press that cannot be placed in the view starts no drag.
    _dragging = true;
}

void PageGroupScroller::OnDrag(PointerEventData& e) {
    // With fewer than two pages the content stays where the drag began.
    if (!_dragging || !_pageGroup || _pageGroup->ActivePageCount() < 2) return;
    Vector2 local;
    if (_viewRect && _viewRect->ScreenPointToLocalPoint(e.position, local))
        _currentPos = _contentStartPosition + Vector2(local.x - _pointerStartLocalCursor.x, 0.0f);
}

void PageGroupScroller::OnEndDrag(PointerEventData&) { _dragging = false; }

void PageGroupScroller::Update() {
    PageGroup* group = _pageGroup.Get();
    RectTransform* content = group ? group->ContentRect() : nullptr;
    if (!content) return;
    const int pages = group->ActivePageCount();
    if (_dragging) {
        content->SetAnchoredPosition(_currentPos);
    } else {
        _currentPos.x = Snap(_currentPos.x, _pagesOffset, pages, _pageIndex);
        // At speed 10, a 0.02 s frame closes a fifth of the remaining gap; the cap at 1 keeps a
        // long frame from overshooting.
        const float t = std::clamp(_pageChangeSpeed * Time::DeltaTime(), 0.0f, 1.0f);
        const Vector2 at = content->AnchoredPosition();
        content->SetAnchoredPosition(at + (_currentPos - at) * t);
    }
    if (_progress.enabled)
        if (PageProgressPoints* progress = _progress.value.Get()) progress->SetPagesState(_pageIndex, pages);
}

}  // namespace tether
