#pragma once
// The timing of a tween as authored on components and in tween assets.
#include "engine/reflect/TypeInfo.h"
#include "tweening/EaseAggregator.h"
#include "tweening/LoopType.h"

namespace tether {

struct BaseTweenData {
    TETHER_VALUE_TYPE(BaseTweenData)

    float delay = 0.0f;     // seconds before the tween starts
    float duration = 3.0f;  // seconds of one loop
    EaseAggregator ease;    // preset 0 (linear) by default
    int maxLoopsCount = -1; // negative: unlimited
    LoopType loopType = LoopType::None;
    bool ignoreTimescale = false;  // run on unscaled time

    static BaseTweenData Default() { return BaseTweenData{}; }
};

}  // namespace tether
