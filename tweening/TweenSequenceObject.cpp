/*
 * Registers the sequence asset's mode and inline tweens with the serializer by field name.
 */
#include "tweening/TweenSequenceObject.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(TweenSequenceObject) {
    type.Field("_sequenceMode", &TweenSequenceObject::_sequenceMode)
        .Field("_inlineTweens", &TweenSequenceObject::_inlineTweens);
}

}  // namespace tether
