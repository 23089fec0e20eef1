#include "mvvm/EventsHub.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Serializer.h"

namespace tether {

void EventsHub::StaticCall::Invoke() const {
    const TypeInfo* owner = TypeRegistry::Find(type);
    const StaticMethodInfo* call = owner ? owner->FindStaticMethod(method) : nullptr;
    if (!call) {
        Log::Error("EventsHub: no static operation " + type + "." + method);
        return;
    }
    call->invoke();
}

void EventsHub::Respond(std::size_t entry) {
    // By index: a response may add entries, which moves the list.
    for (std::size_t i = 0; i < _entries[entry].response.size(); ++i) _entries[entry].response[i].Invoke();
    _entries[entry].responded.Invoke();
}

void EventsHub::OnEnable() {
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        for (Event<>& event : _entries[i].events) {
            if (!event.HasReference()) {
                Log::Error("EventsHub: an event of entry " + std::to_string(i) + " on " + GetGameObject().GetName() +
                           " points at nothing");
                continue;
            }
            _subscriptions.push_back(event.Invoked().SubscribeScoped([this, i] { Respond(i); }));
        }
    }
}

// Exactly the subscriptions made at enable, on the members they were made on, even if a field
// has been re-pointed since.
void EventsHub::OnDisable() { _subscriptions.clear(); }

TETHER_REGISTER_NAMED(EventsHub::StaticCall, "EventsHub.StaticCall") {
    type.Field("type", &EventsHub::StaticCall::type);
    type.Field("method", &EventsHub::StaticCall::method);
}

TETHER_REGISTER_NAMED(EventsHub::Entry, "EventsHub.Entry") {
    type.Field("events", &EventsHub::Entry::events);
    type.Field("response", &EventsHub::Entry::response);
}

TETHER_REGISTER(EventsHub) { type.Field("entries", &EventsHub::_entries); }

}  // namespace tether
