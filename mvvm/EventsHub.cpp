#include "mvvm/EventsHub.h"

namespace tether {

void EventsHub::OnEnable() {
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        for (Event<>& event : _entries[i].events) {
            // The entry is found by index at raise time: the list may grow while enabled.
            const SubscriptionId id = event.Invoked().Subscribe([this, i] { _entries[i].response.Invoke(); });
            _subscriptions.push_back(Subscription{event.Member(), id});
        }
    }
}

void EventsHub::OnDisable() {
    // Exactly the subscriptions made at enable, on the members they were made on, even if a
    // field has been re-pointed since.
    for (auto& s : _subscriptions)
        if (DataModelEvent<>* e = s.event.Get()) e->Invoked().Unsubscribe(s.id);
    _subscriptions.clear();
}

TETHER_REGISTER(EventsHub) {}

}  // namespace tether
