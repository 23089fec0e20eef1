#pragma once
// Plays a haptic preset whenever the button on the same object is clicked.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/services/Haptics.h"

namespace tether {

class ButtonVibration final : public Component {
    TETHER_TYPE(ButtonVibration, Component)

public:
    void Awake() override;

private:
    HapticPreset _presetType = HapticPreset::LightImpact;
    ScopedSubscription _click;
};

}  // namespace tether
