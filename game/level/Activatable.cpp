#include "game/level/Activatable.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(Activatable) {}

TETHER_REGISTER(MovingWall) { type.Field("tweenRunner", &MovingWall::_tweenRunner); }

}  // namespace tether
