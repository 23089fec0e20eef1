/*
 * Registers the list of services as the settings' one field, "subSystems".
 */
#include "core/SubSystemsProjectSettings.h"

namespace tether {

TETHER_REGISTER(SubSystemsProjectSettings) { type.Field("subSystems", &SubSystemsProjectSettings::_subSystems); }

}  // namespace tether
