/*
 * Registers a component with no fields: its presence is its whole message.
 */
#include "game/roles/WeaponHolder.h"

namespace tether {

TETHER_REGISTER(WeaponHolder) {}

}  // namespace tether
