/*
 * Supplies the do-nothing updater hand-over and registers the type without fields.
 */
#include "core/SubSystem.h"

namespace tether {

void SubSystem::SetupRefrences(SubSystemsInitializer::IUpdater&) {}

TETHER_REGISTER(SubSystem) {}

}  // namespace tether
