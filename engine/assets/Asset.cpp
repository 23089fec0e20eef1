/*
 * Registers the asset base type with its GUID as a field.
 */
#include "engine/assets/Asset.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(Asset) { type.Field("guid", &Asset::_guid); }

}  // namespace tether
