#pragma once
// One slow-motion effect as authored: how long it lasts in real time and the global time scale
// along the way.
#include "engine/math/AnimationCurve.h"
#include "engine/reflect/TypeInfo.h"

namespace tether {

struct SlowmoConfig {
    TETHER_VALUE_TYPE(SlowmoConfig)

    // Seconds of real (unscaled) time.
    float duration = 0.5f;
    // Progress in [0, 1] to the global time scale: from a standstill easing back to normal.
    AnimationCurve timescaleOverDuration = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);

    static SlowmoConfig Default() { return SlowmoConfig{}; }
};

}  // namespace tether
