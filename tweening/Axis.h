#pragma once
#include <cstdint>

namespace tether {

// Axes as bit flags; a module keeps the axes named in its constraints untouched.
enum class Axis : std::int32_t { None = 0, X = 1, Y = 2, Z = 4 };

constexpr Axis operator|(Axis a, Axis b) { return Axis(std::int32_t(a) | std::int32_t(b)); }
constexpr bool HasAxis(Axis mask, Axis axis) { return (std::int32_t(mask) & std::int32_t(axis)) != 0; }

}  // namespace tether
