#pragma once
// Identifiers of animation parameters, states and event names: a 32-bit FNV-1a hash of the
// name. Stable across runs and builds, so hashes may be computed once and kept (or at compile
// time).
#include <cstdint>
#include <string_view>

namespace tether {

constexpr int AnimationHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

}  // namespace tether
