#include "mvvm/ComponentReferenceLink.h"

namespace tether {

TETHER_REGISTER(ComponentReferenceLink) {}

}  // namespace tether
