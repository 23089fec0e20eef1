/*
 * Reads both frame times once per Update and passes them to UpdateTweens.
 */
#include "tweening/UpdateEngine.h"

#include "engine/core/Time.h"

namespace tether {

void UpdateEngine::Update() { UpdateTweens(Time::DeltaTime(), Time::UnscaledDeltaTime()); }

TETHER_REGISTER(UpdateEngine) {}

}  // namespace tether
