#include "game/characters/Enemy.h"

namespace tether {

TETHER_REGISTER(Enemy) {}

}  // namespace tether
