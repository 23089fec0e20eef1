/*
 * Registers the template's tree with reflection under the key "object".
 */
#include "engine/assets/Template.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(Template) { type.Field("object", &Template::_object); }

}  // namespace tether
