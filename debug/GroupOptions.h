#pragma once
// Layout and look of a debug-panel group; flags combine.
#include <cstdint>

namespace tether {

enum class GroupOptions : std::uint32_t {
    None = 0,
    Horizontal = 1,
    Vertical = 2,
    Expandable = 4,
    Borderless = 8,
};
constexpr GroupOptions operator|(GroupOptions a, GroupOptions b) { return GroupOptions(std::uint32_t(a) | std::uint32_t(b)); }
constexpr bool HasFlag(GroupOptions set, GroupOptions flag) { return (std::uint32_t(set) & std::uint32_t(flag)) != 0; }

}  // namespace tether
