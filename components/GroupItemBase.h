#pragma once
// An item of a group that coordinates its items (menus of a menu group, tabs of a tab group).
// Open and Close go through the group when there is one, so it can close the others and keep
// its list of open items; a lone item opens and closes by itself.
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"

namespace tether {

template <typename T>
class GroupBase;

template <typename T>
class GroupItemBase : public Component {
    TETHER_TYPE_INLINE(GroupItemBase<T>, Component)

public:
    using Items = std::vector<Ref<T>>;

    // Called by the group on creation.
    virtual T& Init(GroupBase<T>& group) {
        _group = &group;
        return static_cast<T&>(*this);
    }
    void Open() {
        if (GroupBase<T>* group = _group.Get()) group->OpenItem(static_cast<T&>(*this));
        else Open_Internal();
    }
    void Close() {
        if (GroupBase<T>* group = _group.Get()) group->CloseItem(static_cast<T&>(*this));
        else Close_Internal();
    }

    // Each answers whether the item's state changed. The forms with otherItems also settle
    // the other items of the group.
    virtual bool Open(const Items& otherItems) = 0;
    virtual bool Close(const Items& otherItems) = 0;
    virtual bool Open_Internal() = 0;
    virtual bool Close_Internal() = 0;
    virtual bool IsOpen() const = 0;

    CallbackSink<>& onOpen() { return _onOpen; }
    CallbackSink<>& onClose() { return _onClose; }
    GroupBase<T>* group() const { return _group.Get(); }

protected:
    GroupItemBase() = default;
    CallbackList<> _onOpen;
    CallbackList<> _onClose;
    Ref<GroupBase<T>> _group;
};

}  // namespace tether
