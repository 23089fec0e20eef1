/*
 * Registers a marker component that has no fields to serialize.
 */
#include "game/player/WeaponHolder.h"

namespace tether {

TETHER_REGISTER(WeaponHolder) {}

}  // namespace tether
