#pragma once
// Layer masks: bit i set means layer i (0 ... 31).
#include <bit>
#include <cstdint>

namespace tether::LayerMaskExt {

inline bool ContainsLayer(std::uint32_t mask, int layer) {
    return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

// The layer of a mask with exactly one bit set; -1 for an empty mask or one with several bits.
inline int GetSingleLayer(std::uint32_t mask) {
    if (std::popcount(mask) != 1) return -1;
    return std::countr_zero(mask);
}

}  // namespace tether::LayerMaskExt
