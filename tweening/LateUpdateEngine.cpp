/*
 * Feeds the frame's scaled and unscaled delta times to UpdateTweens in LateUpdate.
 */
#include "tweening/LateUpdateEngine.h"

#include "engine/core/Time.h"

namespace tether {

void LateUpdateEngine::LateUpdate() { UpdateTweens(Time::DeltaTime(), Time::UnscaledDeltaTime()); }

TETHER_REGISTER(LateUpdateEngine) {}

}  // namespace tether
