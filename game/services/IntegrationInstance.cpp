/*
 * Registers the untyped integration base with reflection; it has no serialized fields.
 */
#include "game/services/IntegrationInstance.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(IntegrationInstance<void>) {}

}  // namespace tether
