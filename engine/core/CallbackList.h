#pragma once
// The one multicast callback type of the code base.
//
// Subscribers are called synchronously in subscription order. Invoking an empty list does
// nothing. A callback may subscribe or unsubscribe (itself or others) while the list is being
// invoked: a removed callback is not called again, and one added during an invocation is first
// called by the next invocation. Owners keep the right to invoke (CallbackList) and hand out
// the right to listen (CallbackSink).
//
// Two ways keep a subscriber from being called after it is gone. A member function of an
// engine object (anything derived from Object) is skipped and dropped once the object is
// destroyed. Any subscription can be scoped (SubscribeScoped): it ends with its holder, and
// may outlive the list.
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/ObjectId.h"
#include "engine/core/ScopedSubscription.h"

namespace tether {

class Object;

template <typename... Args>
class CallbackSink {
public:
    using Function = std::function<void(Args...)>;

    CallbackSink(const CallbackSink&) = delete;
    CallbackSink& operator=(const CallbackSink&) = delete;

    // Adds a callback; the id removes it again. An empty function is not added (returns 0).
    SubscriptionId Subscribe(Function fn) { return Add(std::move(fn), nullptr, {}, {}); }

    // Adds a member function of an object. Removable by id or by (object, member). When T is
    // an engine object, the subscription lapses when the object is destroyed.
    template <typename T>
    SubscriptionId Subscribe(T* object, void (T::*member)(Args...)) {
        ObjectId ownerId;
        if constexpr (std::is_base_of_v<Object, T>)
            if (object) ownerId = object->GetId();
        return Add([object, member](Args... args) { (object->*member)(std::forward<Args>(args)...); },
                   object, KeyOf(member), ownerId);
    }

    // As Subscribe, but the subscription ends when the returned handle goes (or is reset or
    // assigned over). An empty function gives an empty handle.
    ScopedSubscription SubscribeScoped(Function fn) { return Scope(Subscribe(std::move(fn))); }
    template <typename T>
    ScopedSubscription SubscribeScoped(T* object, void (T::*member)(Args...)) {
        return Scope(Subscribe(object, member));
    }

    // Removes one subscription; unknown ids are ignored. Returns whether one was removed.
    bool Unsubscribe(SubscriptionId id) {
        if (id == 0) return false;
        for (auto* list : {&_entries, &_pending})
            for (auto& e : *list)
                if (e.alive && e.id == id) return Remove(e);
        return false;
    }

    // Removes the latest subscription of (object, member), as removing a delegate does.
    template <typename T>
    bool Unsubscribe(T* object, void (T::*member)(Args...)) {
        const auto key = KeyOf(member);
        for (auto* list : {&_pending, &_entries})
            for (auto it = list->rbegin(); it != list->rend(); ++it)
                if (it->alive && it->owner == object && it->key == key && !Lapsed(*it)) return Remove(*it);
        return false;
    }

    // Removes every subscription made with this object.
    void UnsubscribeAll(const void* object) {
        for (auto* list : {&_entries, &_pending})
            for (auto& e : *list)
                if (e.alive && e.owner == object) Remove(e);
    }

    // Subscriptions not removed yet. One whose engine object was destroyed counts until the
    // next invocation drops it.
    bool HasSubscribers() const { return _live > 0; }
    std::size_t Count() const { return _live; }

protected:
    CallbackSink() = default;
    ~CallbackSink() {
        if (_anchor) _anchor->sink = nullptr;
    }
    // Lists may live in containers that move them; scoped subscriptions follow the move.
    // Never move a list while it is being invoked.
    CallbackSink(CallbackSink&& other) noexcept { Take(other); }
    CallbackSink& operator=(CallbackSink&& other) noexcept {
        if (this != &other) {
            if (_anchor) _anchor->sink = nullptr;
            Take(other);
        }
        return *this;
    }

    struct MemberKey {
        unsigned char bytes[2 * sizeof(void*)] = {};
        bool operator==(const MemberKey& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
    };
    struct Entry {
        SubscriptionId id;
        Function fn;
        const void* owner;
        MemberKey key;
        ObjectId ownerId;  // set when the owner is an engine object
        bool alive;
    };

    template <typename M>
    static MemberKey KeyOf(M member) {
        static_assert(sizeof(M) <= sizeof(MemberKey::bytes));
        MemberKey k;
        std::memcpy(k.bytes, &member, sizeof(M));
        return k;
    }

    // Whether the entry's engine object is gone.
    static bool Lapsed(const Entry& e) { return e.ownerId.index != 0 && !IsAlive(e.ownerId); }

    SubscriptionId Add(Function fn, const void* owner, MemberKey key, ObjectId ownerId) {
        if (!fn) return 0;
        const SubscriptionId id = ++_nextId;
        // While invoking, the entry vector must not move under the running callback.
        (_invoking > 0 ? _pending : _entries).push_back(Entry{id, std::move(fn), owner, key, ownerId, true});
        ++_live;
        return id;
    }

    bool Remove(Entry& e) {
        // Never destroy a function here: it may be the one running right now.
        e.alive = false;
        if (_invoking == 0) Settle();
        else _dirty = true;
        --_live;
        return true;
    }

    // Outside any invocation: drop removed entries and adopt those added meanwhile.
    void Settle() {
        std::erase_if(_entries, [](const Entry& e) { return !e.alive; });
        for (auto& e : _pending)
            if (e.alive) _entries.push_back(std::move(e));
        _pending.clear();
        _dirty = false;
    }

    void Take(CallbackSink& other) {
        _entries = std::move(other._entries);
        _pending = std::move(other._pending);
        _anchor = std::move(other._anchor);
        if (_anchor) _anchor->sink = this;
        _live = std::exchange(other._live, 0);
        _nextId = other._nextId;
        _invoking = 0;
        _dirty = std::exchange(other._dirty, false);
        other._entries.clear();
        other._pending.clear();
    }

    ScopedSubscription Scope(SubscriptionId id) {
        if (id == 0) return {};
        // Made on first use: most lists never hand out a scoped subscription.
        if (!_anchor)
            _anchor = std::make_shared<SubscriptionAnchor>(SubscriptionAnchor{
                this, [](void* sink, SubscriptionId sid) { static_cast<CallbackSink*>(sink)->Unsubscribe(sid); }});
        return ScopedSubscription(_anchor, id);
    }

    std::vector<Entry> _entries;
    std::vector<Entry> _pending;
    std::shared_ptr<SubscriptionAnchor> _anchor;
    std::size_t _live = 0;
    SubscriptionId _nextId = 0;
    int _invoking = 0;
    bool _dirty = false;
};

template <typename... Args>
class CallbackList : public CallbackSink<Args...> {
public:
    CallbackList() = default;

    // Calls every live subscriber present when the invocation started, in subscription order.
    // Allocates nothing.
    void Invoke(Args... args) {
        const std::size_t count = this->_entries.size();
        if (count == 0) return;
        ++this->_invoking;
        struct Guard {
            CallbackList* list;
            ~Guard() {
                if (--list->_invoking == 0 && (list->_dirty || !list->_pending.empty())) list->Settle();
            }
        } guard{this};
        for (std::size_t i = 0; i < count; ++i) {
            auto& e = this->_entries[i];
            if (!e.alive) continue;
            if (this->Lapsed(e)) {
                this->Remove(e);
                continue;
            }
            e.fn(args...);
        }
    }

    // Removes every subscription.
    void Clear() {
        for (auto* list : {&this->_entries, &this->_pending})
            for (auto& e : *list) e.alive = false;
        this->_live = 0;
        if (this->_invoking == 0) this->Settle();
        else this->_dirty = true;
    }

    CallbackSink<Args...>& Sink() { return *this; }
};

}  // namespace tether
