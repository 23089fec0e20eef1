#include "engine/services/Haptics.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"

namespace tether {

namespace {

// The machine's rumble device, looked for once per process at the first play with the switch
// on, and kept open: a phone's vibrator or a gamepad does not come and go with an engine.
struct RumbleDevice {
    bool searched = false;
    SDL_Haptic* haptic = nullptr;
};

RumbleDevice& Device() {
    static RumbleDevice device;
    return device;
}

SDL_Haptic* FindDevice() {
    RumbleDevice& device = Device();
    if (device.searched) return device.haptic;
    device.searched = true;
    // No haptic subsystem (no permission, no driver) is the same as no device: play nothing.
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
    for (int i = 0; i < SDL_NumHaptics() && !device.haptic; ++i) {
        SDL_Haptic* haptic = SDL_HapticOpen(i);
        if (!haptic) continue;
        if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
            device.haptic = haptic;
            const char* name = SDL_HapticName(i);
            Log::Info(std::string("Haptics: rumble on ") + (name ? name : "an unnamed device"));
        } else {
            SDL_HapticClose(haptic);
        }
    }
    return device.haptic;
}

}  // namespace

TETHER_ENGINE_RESET_CLASS(Haptics) {
    Haptics::_enabled = true;
    Haptics::_record.clear();
    Haptics::_playedCount = 0;
}

Haptics::Rumble Haptics::RumbleOf(HapticPreset preset) {
    // Impacts are short taps of rising strength; notifications are longer, and a failure is the
    // longest and strongest, so it reads apart from a success without looking at the screen.
    switch (preset) {
        case HapticPreset::LightImpact: return {0.3f, 20};
        case HapticPreset::MediumImpact: return {0.6f, 35};
        case HapticPreset::HeavyImpact: return {1.0f, 50};
        case HapticPreset::Success: return {0.5f, 120};
        case HapticPreset::Warning: return {0.7f, 180};
        case HapticPreset::Failure: return {1.0f, 260};
        case HapticPreset::Selection: return {0.2f, 10};
    }
    return {0.0f, 0};
}

void Haptics::Play(HapticPreset preset) {
    if (!_enabled) return;
    if (_record.capacity() < kRecordCapacity) _record.reserve(kRecordCapacity);
    if (_record.size() == kRecordCapacity) _record.erase(_record.begin());
    _record.push_back({preset, Time::UnscaledTimeSinceStart()});
    ++_playedCount;
    const Rumble rumble = RumbleOf(preset);
    // A browser has its own vibration call and no strength: the length carries the preset.
    if (Platform::Vibrate(rumble.lengthMs)) return;
    if (SDL_Haptic* haptic = FindDevice()) SDL_HapticRumblePlay(haptic, rumble.strength, rumble.lengthMs);
}

bool Haptics::HasDevice() { return Device().haptic != nullptr; }

}  // namespace tether
