/*
 * Answers for the events still pending on a travel path. Lookups leave the list alone, while
 * advancing the path removes each event it reports, so a lookup finds only what has yet to fire.
 */
#include "game/roles/ISectionTransition.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER_NAMED(TimeEventDefinition, "SectionTransition.TimeEventDefinition") {
    type.Field("TimeAtPath", &TimeEventDefinition::TimeAtPath);
    type.Field("Type", &TimeEventDefinition::Type);
}

bool TransitionPath::TryGetEvent(TransitionEventType type, TimeEventDefinition& definition) const {
    if (type == TransitionEventType::Undefined) return false;
    for (const TimeEventDefinition& event : _events) {
        if (event.Type != type) continue;
        definition = event;
        return true;
    }
    return false;
}

void TransitionPath::UpdateEvents(float timeAtPath) {
    for (std::size_t i = _events.size(); i-- > 0;) {
        // A listener may have moved the path on itself; what it removed is gone.
        if (i >= _events.size() || _events[i].TimeAtPath > timeAtPath) continue;
        const TimeEventDefinition event = _events[i];
        // The event is copied and erased before the listeners hear of it, so one that advances the
        // path again does not get it twice.
        _events.erase(_events.begin() + static_cast<std::ptrdiff_t>(i));
        _eventInvoked.Invoke(event);
    }
}

}  // namespace tether
