/*
 * Forwards a bool property to the haptics switch: once on enabling, then through a change
 * subscription that lasts until disabling.
 */
#include "game/services/VibrationSettingsUpdater.h"

#include "engine/core/Log.h"
#include "engine/reflect/Serializer.h"
#include "engine/services/Haptics.h"

namespace tether {

void VibrationSettingsUpdater::OnEnable() {
    // Without a typed member there is nothing to subscribe to, so the haptics switch keeps its
    // current state.
    if (!_isVibroEnabled.TypedMember()) {
        Log::Error("VibrationSettingsUpdater: the vibration setting is not a bool property", this);
        return;
    }
    _changed = _isVibroEnabled.ValueChanged().SubscribeScoped([](const bool&, const bool& now) { Apply(now); });
    Apply(_isVibroEnabled.Value());
}

void VibrationSettingsUpdater::OnDisable() { _changed.Reset(); }

void VibrationSettingsUpdater::Apply(bool enabled) { Haptics::SetEnabled(enabled); }

TETHER_REGISTER(VibrationSettingsUpdater) { type.Field("isVibroEnabled", &VibrationSettingsUpdater::_isVibroEnabled); }

}  // namespace tether
