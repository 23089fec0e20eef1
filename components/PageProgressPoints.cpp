/*
 * Keeps a row of pooled images in step with a page index and count. SetPagesState rebuilds the row
 * only when either number changes, so it can be called every frame, as PageGroupScroller does.
 * Awake makes the pool from the point source and parent, so those must be set earlier.
 */
#include "components/PageProgressPoints.h"

#include "engine/reflect/Serializer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

namespace tether {

TETHER_REGISTER(PageProgressPoints) {
    type.Field("positive", &PageProgressPoints::_positive);
    type.Field("negative", &PageProgressPoints::_negative);
    type.Field("parent", &PageProgressPoints::_parent);
    type.Field("pointSource", &PageProgressPoints::_pointSource);
}

PageProgressPoints::PageProgressPoints() = default;
PageProgressPoints::~PageProgressPoints() = default;

// Dots already shown are not redrawn; new sprites appear with the next changed state.
void PageProgressPoints::SetLook(Sprite* positive, Sprite* negative, Transform* parent, Image* pointSource) {
    _positive = positive;
    _negative = negative;
    _parent = parent;
    _pointSource = pointSource;
}

void PageProgressPoints::Awake() {
    _pool = std::make_unique<ComponentRecordPool<Image>>(_pointSource.Get(), _parent ? _parent.Get() : &GetTransform());
}

void PageProgressPoints::OnDestroy() {
    if (_pool) _pool->Clear();
}

const std::vector<Ref<Image>>& PageProgressPoints::Points() const {
    static const std::vector<Ref<Image>> none;
    return _pool ? _pool->ActiveElements() : none;
}

void PageProgressPoints::SetPagesState(int pointIndex, int totalCount) {
    if (pointIndex == _currrentPointIndex && totalCount == _totalCount) return;
    _currrentPointIndex = pointIndex;
    _totalCount = totalCount;
    if (!_pool) return;
    _pool->ReleaseAll();
    for (int i = 0; i < totalCount; ++i) {
        Image& dot = _pool->Get();
        // A reused dot may still show the positive sprite, so each one is reset before the current
        // one is marked.
        dot.SetSprite(_negative.Get());
        dot.GetTransform().SetAsLastSibling();  // dots stand in page order
    }
    const auto& dots = _pool->ActiveElements();
    // An index outside the row, such as 0 with no pages, marks nothing.
    if (pointIndex >= 0 && pointIndex < int(dots.size()))
        if (Image* dot = dots[std::size_t(pointIndex)].Get()) dot->SetSprite(_positive.Get());
}

}  // namespace tether
