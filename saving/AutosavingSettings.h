#pragma once
// When the autosaver asks for a save.
#include "core/Optional.h"
#include "engine/reflect/TypeInfo.h"

namespace tether {

struct AutosavingSettings {
    TETHER_VALUE_TYPE(AutosavingSettings)

    // Seconds of game time between saves; off = no interval saves.
    Optional<float> autosaveInterval{120.0f, true};
    bool onApplicationQuit = true;
    bool onApplicationLooseFocus = false;
    bool onApplicationPause = false;
};

}  // namespace tether
