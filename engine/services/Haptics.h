#pragma once
// Haptic feedback: a handful of presets, each one rumble of a strength and a length, played on
// the device's vibrator or a gamepad's motors through SDL's haptic API.
//
// Play is quiet when the switch is off (the player's vibration setting) and does nothing on
// the device when there is none; either way the call is cheap and never fails. Every preset
// played with the switch on is recorded with its time, so tests and headless runs can see what
// a player would have felt. Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/EngineLifetime.h"
#include "engine/reflect/SerializerFwd.h"

namespace tether {

enum class HapticPreset { LightImpact, MediumImpact, HeavyImpact, Success, Warning, Failure, Selection };
TETHER_ENUM_NAMES(HapticPreset, {HapticPreset::LightImpact, "LightImpact"}, {HapticPreset::MediumImpact, "MediumImpact"},
                  {HapticPreset::HeavyImpact, "HeavyImpact"}, {HapticPreset::Success, "Success"},
                  {HapticPreset::Warning, "Warning"}, {HapticPreset::Failure, "Failure"},
                  {HapticPreset::Selection, "Selection"})

class Haptics {
public:
    // One rumble: strength 0 ... 1 of the motor, length in milliseconds.
    struct Rumble {
        float strength;
        std::uint32_t lengthMs;
    };
    // A preset that was played, at unscaled seconds since start-up.
    struct Played {
        HapticPreset preset;
        double time;
    };
    // The record keeps this many of the latest plays; older ones drop out.
    static constexpr std::size_t kRecordCapacity = 256;

    static Rumble RumbleOf(HapticPreset preset);

    // Plays `preset` when the switch is on, and records it.
    static void Play(HapticPreset preset);

    // The global switch; on at the start of every engine.
    static bool Enabled() { return _enabled; }
    static void SetEnabled(bool enabled) { _enabled = enabled; }

    // The latest plays, oldest first, and how many there were in this engine's run in all.
    static const std::vector<Played>& Record() { return _record; }
    static std::uint64_t PlayedCount() { return _playedCount; }

    // Whether a rumble device was found (looked for at the first play with the switch on).
    static bool HasDevice();

private:
    friend struct ClassWideReset<Haptics>;
    static inline bool _enabled = true;
    static inline std::vector<Played> _record;
    static inline std::uint64_t _playedCount = 0;
};

}  // namespace tether
