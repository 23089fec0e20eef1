/*
 * Registers the binder asset type with reflection, listing no fields.
 */
#include "saving/SerializationBinderObject.h"

namespace tether {

TETHER_REGISTER(SerializationBinderObject) {}

}  // namespace tether
