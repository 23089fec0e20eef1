#pragma once
// A subscription that ends with its holder.
//
// CallbackSink::SubscribeScoped returns one. It unsubscribes when it is destroyed, reset or
// assigned over, and is safe to outlive its list: the list and its scoped subscriptions share
// a small anchor that the list clears when it goes, so a late unsubscribe does nothing.
#include <cstdint>
#include <memory>
#include <utility>

namespace tether {

// Identifies one subscription; 0 is "none".
using SubscriptionId = std::uint64_t;

// What a list and its scoped subscriptions share; `sink` is null once the list is gone.
struct SubscriptionAnchor {
    void* sink = nullptr;
    void (*unsubscribe)(void* sink, SubscriptionId id) = nullptr;
};

class [[nodiscard]] ScopedSubscription {
public:
    ScopedSubscription() = default;
    ScopedSubscription(std::shared_ptr<SubscriptionAnchor> anchor, SubscriptionId id)
        : _anchor(std::move(anchor)), _id(id) {}
    ScopedSubscription(ScopedSubscription&& other) noexcept
        : _anchor(std::move(other._anchor)), _id(std::exchange(other._id, 0)) {}
    ScopedSubscription& operator=(ScopedSubscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _anchor = std::move(other._anchor);
            _id = std::exchange(other._id, 0);
        }
        return *this;
    }
    ScopedSubscription(const ScopedSubscription&) = delete;
    ScopedSubscription& operator=(const ScopedSubscription&) = delete;
    ~ScopedSubscription() { Reset(); }

    // Unsubscribes now (if the list still exists) and holds nothing afterwards.
    void Reset() {
        if (_anchor && _anchor->sink) _anchor->unsubscribe(_anchor->sink, _id);
        _anchor.reset();
        _id = 0;
    }

    // Whether this holds a subscription on a list that still exists. A subscription the list
    // dropped itself (Clear, a destroyed owner) still reads as held until Reset.
    explicit operator bool() const { return _id != 0 && _anchor && _anchor->sink; }

private:
    std::shared_ptr<SubscriptionAnchor> _anchor;
    SubscriptionId _id = 0;
};

}  // namespace tether
