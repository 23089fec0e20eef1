/*
 * Registers the speed and end point shared by the derived kinds as authored fields.
 */
#include "game/level/TransitionImplBase.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(TransitionImplBase) {
    type.Field("speed", &TransitionImplBase::_speed);
    type.Field("endPoint", &TransitionImplBase::_endPoint);
}

}  // namespace tether
