#pragma once
// The game's one way to play a haptic preset, for every game folder: deaths, the level's win
// and fail, shots and buttons. Silent while the player has vibration switched off.
#include "engine/services/Haptics.h"

namespace tether {

// "Extenstions" is the description's name for these operations: keep its spelling.
namespace Extenstions {

inline void Play(HapticPreset preset) { Haptics::Play(preset); }

}  // namespace Extenstions
}  // namespace tether
