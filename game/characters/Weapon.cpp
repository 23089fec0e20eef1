#include "game/characters/Weapon.h"

namespace tether {

TETHER_REGISTER(Weapon) {}

}  // namespace tether
