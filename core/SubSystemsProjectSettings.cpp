#include "core/SubSystemsProjectSettings.h"

namespace tether {

TETHER_REGISTER(SubSystemsProjectSettings) {}

}  // namespace tether
