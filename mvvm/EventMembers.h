#pragma once
// The concrete event members a model can hold.
#include <string>

#include "mvvm/DataModelEvent.h"

namespace tether {

class VoidEvent final : public DataModelEvent<void> {
    TETHER_TYPE(VoidEvent, DataModelEvent<void>)
    TETHER_MEMBER_CLONE(VoidEvent)
};

#define TETHER_EVENT_MEMBER(Name, Base)  \
    class Name final : public Base {     \
        TETHER_TYPE(Name, Base)          \
        TETHER_MEMBER_CLONE(Name)        \
    };

TETHER_EVENT_MEMBER(BoolEvent, DataModelEvent<bool>)
TETHER_EVENT_MEMBER(IntEvent, DataModelEvent<int>)
TETHER_EVENT_MEMBER(FloatEvent, DataModelEvent<float>)
TETHER_EVENT_MEMBER(StringEvent, DataModelEvent<std::string>)

// Preset events: the argument-free raise delivers the authored payload.
TETHER_EVENT_MEMBER(BoolPresetEvent, DataModelEventPreset<bool>)
TETHER_EVENT_MEMBER(IntPresetEvent, DataModelEventPreset<int>)
TETHER_EVENT_MEMBER(FloatPresetEvent, DataModelEventPreset<float>)
TETHER_EVENT_MEMBER(StringPresetEvent, DataModelEventPreset<std::string>)

}  // namespace tether
