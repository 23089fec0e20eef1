/*
 * Registers the container type with reflection, listing no fields of its own.
 */
#include "saving/StaticContainer.h"

namespace tether {

TETHER_REGISTER(StaticContainer) {}

}  // namespace tether
