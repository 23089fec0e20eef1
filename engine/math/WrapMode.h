#pragma once
// What a curve does outside the time range of its keys.

namespace tether {

enum class WrapMode {
    Clamp,     // hold the value of the nearest end key
    Loop,      // repeat the keyed range
    PingPong,  // play the keyed range forward, backward, forward...
};

}  // namespace tether
