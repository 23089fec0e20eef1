#include "tweening/FixedUpdateEngine.h"

#include "engine/core/Time.h"

namespace tether {

void FixedUpdateEngine::FixedUpdate() {
    // A physics step always covers FixedDeltaTime of game time; in real time it lasts that
    // long divided by the time scale (steps come less often in slow motion).
    const float step = Time::FixedDeltaTime();
    const float scale = Time::TimeScale();
    UpdateTweens(step, scale > 0.0f ? step / scale : step);
}

TETHER_REGISTER(FixedUpdateEngine) {}

}  // namespace tether
