#pragma once
// Forwards model events to authored responses while enabled: every raise of a listed event
// invokes its entry's response once per listing.
#include <vector>

#include "engine/core/Component.h"
#include "mvvm/Event.h"

namespace tether {

class EventsHub : public Component {
    TETHER_TYPE(EventsHub, Component)

public:
    struct Entry {
        std::vector<Event<>> events;
        // The scene callbacks run for every raise of any of `events`.
        CallbackList<> response;
    };

    std::vector<Entry>& Entries() { return _entries; }

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Subscription {
        Ref<DataModelEvent<>> event;
        SubscriptionId id;
    };

    std::vector<Entry> _entries;
    std::vector<Subscription> _subscriptions;
};

}  // namespace tether
