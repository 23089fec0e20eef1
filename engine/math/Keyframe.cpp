/*
 * Registers a key's time, value and both tangents by name, so reflection can reach them.
 */
#include "engine/math/Keyframe.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(Keyframe) {
    type.Field("time", &Keyframe::time)
        .Field("value", &Keyframe::value)
        .Field("inTangent", &Keyframe::inTangent)
        .Field("outTangent", &Keyframe::outTangent);
}

}  // namespace tether
