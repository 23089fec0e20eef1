/*
 * Gives the reflection registry a name and a member pointer for each timing value, so code working
 * through type information can reach them.
 */
#include "tweening/BaseTweenData.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(BaseTweenData) {
    type.Field("delay", &BaseTweenData::delay)
        .Field("duration", &BaseTweenData::duration)
        .Field("ease", &BaseTweenData::ease)
        .Field("maxLoopsCount", &BaseTweenData::maxLoopsCount)
        .Field("loopType", &BaseTweenData::loopType)
        .Field("ignoreTimescale", &BaseTweenData::ignoreTimescale);
}

}  // namespace tether
