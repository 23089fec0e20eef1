#pragma once
// A scrolling list over an item source: the owner says how many items there are and fills
// a reusable element per visible item (makeItem builds one, bindItem shows item i in it).
#include <functional>

#include "engine/ui/UIElement.h"

namespace tether {

class UIListView : public UIElement {
public:
    using MakeItem = std::function<std::unique_ptr<UIElement>()>;
    using BindItem = std::function<void(UIElement&, int index)>;

    UIListView(std::function<int()> itemCount, MakeItem makeItem, BindItem bindItem);
    int ItemCount() const { return _itemCount ? _itemCount() : 0; }
    // The count is read at every drawing; this also rebuilds the item elements (after the
    // source changed their kind, or to free them after a clear).
    void RefreshItems() { _pool.clear(); }
    // Scrolls so the last item shows (at the next drawing).
    void ScrollToBottom();
    // The index the list will scroll to, or -1.
    int PendingScrollIndex() const { return _scrollTo; }
    // Builds and binds the element of item i (what the drawing shows for it).
    UIElement& BoundItem(int index);
    float Height() const { return _height; }
    void SetHeight(float h) { _height = h; }

protected:
    void DrawSelf(const Style& style) override;

private:
    std::function<int()> _itemCount;
    MakeItem _makeItem;
    BindItem _bindItem;
    std::vector<std::unique_ptr<UIElement>> _pool;
    int _scrollTo = -1;
    float _height = 300.0f;
};

}  // namespace tether
