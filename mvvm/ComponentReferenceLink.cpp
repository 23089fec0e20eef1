/*
 * Registers the link's target, source property and auto-reference flag for serialization; its
 * behaviour is in the header.
 */
#include "mvvm/ComponentReferenceLink.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(ComponentReferenceLink) {
    type.Field("target", &ComponentReferenceLink::_target);
    type.Field("source", &ComponentReferenceLink::_source);
    type.Field("autoReference", &ComponentReferenceLink::_autoReference);
}

}  // namespace tether
