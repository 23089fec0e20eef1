/*
 * Registers the stored form of the bound methods: the module, type and method name of a record,
 * and the list that holds the records.
 */
#include "debug/DebugPanelProjectSettings.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(SerializableMethodInfo) {
    type.Field("assembly", &SerializableMethodInfo::assembly);
    type.Field("type", &SerializableMethodInfo::type);
    type.Field("method", &SerializableMethodInfo::method);
}

TETHER_REGISTER(DebugPanelProjectSettings) {
    type.Field("staticBindedMethods", &DebugPanelProjectSettings::_staticBindedMethods);
}

}  // namespace tether
