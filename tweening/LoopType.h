#pragma once
#include <cstdint>

namespace tether {

enum class LoopType : std::int32_t {
    None = 0,      // one pass, then complete
    PingPong = 1,  // the direction flips at every loop end
    Repeat = 2,    // every loop starts again from the beginning
};

}  // namespace tether
