#include "core/SubSystemsProjectSettings.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(SubSystemsProjectSettings) { type.Field("subSystems", &SubSystemsProjectSettings::_subSystems); }

}  // namespace tether
