/*
 * Registers the untyped event base and the concrete event members for reflection. The plain events
 * add no fields, since their payload comes with the raise; the preset events add the payload they
 * carry.
 */
#include "mvvm/EventMembers.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER_NAMED(DataModelEvent<void>, "DataModelEvent") {}

TETHER_REGISTER(VoidEvent) {}
TETHER_REGISTER(BoolEvent) {}
TETHER_REGISTER(IntEvent) {}
TETHER_REGISTER(FloatEvent) {}
TETHER_REGISTER(StringEvent) {}
TETHER_REGISTER(BoolPresetEvent) { type.Field("preset", &BoolPresetEvent::preset); }
TETHER_REGISTER(IntPresetEvent) { type.Field("preset", &IntPresetEvent::preset); }
TETHER_REGISTER(FloatPresetEvent) { type.Field("preset", &FloatPresetEvent::preset); }
TETHER_REGISTER(StringPresetEvent) { type.Field("preset", &StringPresetEvent::preset); }

}  // namespace tether
