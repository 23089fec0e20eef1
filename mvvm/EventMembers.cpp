#include "mvvm/EventMembers.h"

namespace tether {

TETHER_REGISTER_NAMED(DataModelEvent<void>, "DataModelEvent") {}

TETHER_REGISTER(VoidEvent) {}
TETHER_REGISTER(BoolEvent) {}
TETHER_REGISTER(IntEvent) {}
TETHER_REGISTER(FloatEvent) {}
TETHER_REGISTER(StringEvent) {}
TETHER_REGISTER(BoolPresetEvent) {}
TETHER_REGISTER(IntPresetEvent) {}
TETHER_REGISTER(FloatPresetEvent) {}
TETHER_REGISTER(StringPresetEvent) {}

}  // namespace tether
