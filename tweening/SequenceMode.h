#pragma once
#include <cstdint>

namespace tether {

enum class SequenceMode : std::int32_t {
    Sequential = 0,  // one member after the other
    Parallel = 1,    // every member at every step
};

}  // namespace tether
