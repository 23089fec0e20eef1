#pragma once
// Forwards model events to responses while enabled: every raise of a listed event runs its
// entry's response once per listing.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "mvvm/Event.h"

namespace tether {

class EventsHub : public Component {
    TETHER_TYPE(EventsHub, Component)

public:
    // An authored call of a registered static operation: {"type": "Type", "method": "Name"}.
    struct StaticCall {
        TETHER_VALUE_TYPE(StaticCall)

        std::string type;
        std::string method;
        // Runs the operation; a missing type or operation is logged.
        void Invoke() const;
    };

    struct Entry {
        TETHER_VALUE_TYPE(Entry)

        std::vector<Event<>> events;
        // The authored response, in order.
        std::vector<StaticCall> response;
        // Code's part of the response, after the authored calls.
        CallbackList<> responded;
    };

    std::vector<Entry>& Entries() { return _entries; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void Respond(std::size_t entry);

    std::vector<Entry> _entries;
    std::vector<ScopedSubscription> _subscriptions;  // made at enable
};

}  // namespace tether
