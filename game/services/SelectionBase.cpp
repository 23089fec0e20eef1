/*
 * Registers the selection base marker with reflection; it has no serialized fields.
 */
#include "game/services/SelectionBase.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(SelectionBase) {}

}  // namespace tether
