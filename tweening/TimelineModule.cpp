#include "tweening/TimelineModule.h"

namespace tether {

void TimelineModule::Activate() {
    _eventsQueue.clear();
    for (std::size_t i = 0; i < _timeline._events.size(); ++i) _eventsQueue.push_back(static_cast<int>(i));
}

void TimelineModule::OnUpdate(float progress) {
    for (std::size_t i = _eventsQueue.size(); i-- > 0;) {
        if (i >= _eventsQueue.size()) continue;  // a response re-entered and fired others
        const EventDefinition& e = _timeline._events[static_cast<std::size_t>(_eventsQueue[i])];
        if (e.time > progress) continue;
        // Out of the queue before the response runs, so a re-entrant step cannot fire it twice.
        const std::shared_ptr<CallbackList<>> response = e.response;
        _eventsQueue.erase(_eventsQueue.begin() + static_cast<std::ptrdiff_t>(i));
        if (response) response->Invoke();
    }
}

TETHER_REGISTER(TimelineModule) {}

}  // namespace tether
