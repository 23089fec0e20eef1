#include "engine/assets/Template.h"

namespace tether {

TETHER_REGISTER(Template) { type.Field("object", &Template::_object); }

}  // namespace tether
