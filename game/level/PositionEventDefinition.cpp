/*
 * Registers a placed event's position and type under the field names WorldPosition and Type.
 */
#include "game/level/PositionEventDefinition.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER_NAMED(PositionEventDefinition, "PositionEventDefinition") {
    type.Field("WorldPosition", &PositionEventDefinition::WorldPosition);
    type.Field("Type", &PositionEventDefinition::Type);
}

}  // namespace tether
