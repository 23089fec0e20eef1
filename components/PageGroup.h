#pragma once
// A paged view: items are laid out on pages taken from a pool, the pages side by side with a
// gap, k-th page at k * (gap + page width).
#include <memory>
#include <vector>

#include "components/Page.h"
#include "engine/ui/RectTransform.h"
#include "pooling/ComponentRecordPool.h"

namespace tether {

class Canvas;
class RectTransform;

class PageGroup : public Component {
    TETHER_TYPE(PageGroup, Component)

public:
    PageGroup();
    ~PageGroup() override;

    // Returns every page, then fills fresh pages with the items in order.
    void SetContent(const std::vector<Component*>& items);
    void AlignPages();

    const std::vector<Ref<Page>>& ActivePages() const;
    int ActivePageCount() const;
    RectTransform* ContentRect() const { return _content.Get(); }
    float offset() const { return _offset; }
    void SetOffset(float offset) { _offset = offset; }
    Canvas* canvas() const { return _canvas.Get(); }

    void SetPageSource(Page* page) { _pageSource = page; }
    void SetContentRect(RectTransform* content) { _content = content; }

    void Awake() override;
    void OnDestroy() override;

private:
    Ref<Page> _pageSource;
    Ref<RectTransform> _content;
    float _offset = 0.0f;
    Ref<Canvas> _canvas;
    std::unique_ptr<ComponentRecordPool<Page>> _pool;
};

}  // namespace tether
