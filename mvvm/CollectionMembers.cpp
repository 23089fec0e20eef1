#include "mvvm/CollectionMembers.h"

namespace tether {

TETHER_REGISTER(BoolCollectionProperty) {}
TETHER_REGISTER(IntCollectionProperty) {}
TETHER_REGISTER(StringCollectionProperty) {}
TETHER_REGISTER(ObjectCollectionProperty) {}

}  // namespace tether
