#pragma once
#include <cstdint>

namespace tether {

// What a tween runner does on its own when enabled, disabled or asked to run (bit flags,
// applied in the order Stop, Reset, Play).
enum class AutoBehaviour : std::int32_t { None = 0, Stop = 1, Reset = 2, Play = 4 };

constexpr AutoBehaviour operator|(AutoBehaviour a, AutoBehaviour b) {
    return AutoBehaviour(std::int32_t(a) | std::int32_t(b));
}
constexpr bool HasFlag(AutoBehaviour flags, AutoBehaviour flag) { return (std::int32_t(flags) & std::int32_t(flag)) != 0; }

}  // namespace tether
