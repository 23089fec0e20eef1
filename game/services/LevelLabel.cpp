/*
 * Registers the level label marker with reflection; it has no serialized fields.
 */
#include "game/services/LevelLabel.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(LevelLabel) {}

}  // namespace tether
