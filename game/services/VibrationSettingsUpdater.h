#pragma once
// Keeps the haptics switch equal to the player's vibration setting, a bool data-model
// property: applied when enabled and at every change while enabled.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "mvvm/Property.h"

namespace tether {

class VibrationSettingsUpdater final : public Component {
    TETHER_TYPE(VibrationSettingsUpdater, Component)

public:
    void OnEnable() override;
    void OnDisable() override;

private:
    static void Apply(bool enabled);

    Property<bool> _isVibroEnabled;
    ScopedSubscription _changed;
};

}  // namespace tether
