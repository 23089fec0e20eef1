/*
 * Registers the asset's inline tween as a field for serialization.
 */
#include "tweening/TweenObject.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(TweenObject) { type.Field("_inlineTween", &TweenObject::_inlineTween); }

}  // namespace tether
