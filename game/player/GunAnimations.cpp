/*
 * Registers a component that has no authored fields and no behaviour.
 */
#include "game/player/GunAnimations.h"

namespace tether {

TETHER_REGISTER(GunAnimations) {}

}  // namespace tether
