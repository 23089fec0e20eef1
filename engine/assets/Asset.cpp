#include "engine/assets/Asset.h"

namespace tether {

TETHER_REGISTER(Asset) { type.Field("guid", &Asset::_guid); }

}  // namespace tether
