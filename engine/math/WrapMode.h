#pragma once
// What a curve does outside the time range of its keys. Authored by name.
#include "engine/reflect/SerializerFwd.h"

namespace tether {

enum class WrapMode {
    Clamp,     // hold the value of the nearest end key
    Loop,      // repeat the keyed range
    PingPong,  // play the keyed range forward, backward, forward...
};

TETHER_ENUM_NAMES(WrapMode, {WrapMode::Clamp, "Clamp"}, {WrapMode::Loop, "Loop"}, {WrapMode::PingPong, "PingPong"})

}  // namespace tether
