/*
 * Exposes the frame rate to the serializer and applies it to the application on Awake.
 */
#include "components/FramerateAdjuster.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(FramerateAdjuster) { type.Field("targetFramerate", &FramerateAdjuster::targetFramerate); }

void FramerateAdjuster::Awake() {
    // Clamping overwrites the field: 200 becomes 144.
    targetFramerate = std::clamp(targetFramerate, kMinFramerate, kMaxFramerate);
    Application::SetTargetFrameRate(targetFramerate);
}

}  // namespace tether
