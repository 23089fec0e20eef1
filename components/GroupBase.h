#pragma once
// A group of items of kind T: by default the direct children that carry a T, in child order.
#include <algorithm>
#include <vector>

#include "components/GroupItemBase.h"
#include "engine/core/GameObject.h"

namespace tether {

template <typename T>
class GroupBase : public Component {
    TETHER_TYPE_INLINE(GroupBase<T>, Component)

public:
    using Items = std::vector<Ref<T>>;

    void Awake() override {
        if (_items.empty()) RefreshItems();
        for (const Ref<T>& item : _items)
            if (T* live = item.Get()) live->Init(*this);
    }

    void OpenItem(T& item) {
        if (item.Open(_items) && !IsListed(item)) _openedItems.emplace_back(&item);
        // Opening may have closed others (a main menu, a tab): keep the list true.
        std::erase_if(_openedItems, [](const Ref<T>& i) { return !i || !i->IsOpen(); });
    }
    void CloseItem(T& item) {
        if (item.Close(_items) && IsListed(item))
            std::erase_if(_openedItems, [&](const Ref<T>& i) { return i.Get() == &item; });
    }
    void CloseAllItems() {
        const Items items = _items;
        for (const Ref<T>& item : items)
            if (T* live = item.Get()) CloseItem(*live);
    }
    // Rebuilds the items from the direct children.
    virtual void RefreshItems() {
        _items.clear();
        for (Transform* child : GetTransform().Children())
            if (T* item = child->GetGameObject().template GetComponent<T>()) _items.emplace_back(item);
    }

    const Items& items() const { return _items; }
    void SetItems(Items items) { _items = std::move(items); }
    const Items& openedItems() const { return _openedItems; }

protected:
    GroupBase() = default;
    bool IsListed(const T& item) const {
        return std::any_of(_openedItems.begin(), _openedItems.end(), [&](const Ref<T>& i) { return i.Get() == &item; });
    }

    Items _items;
    Items _openedItems;
};

}  // namespace tether
