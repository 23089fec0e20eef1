#pragma once
// Small operations on lists.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/RandomExt.h"

namespace tether::CollectionExt {

// A uniformly chosen element; the default value for an empty list.
template <typename T>
T GetRandom(const std::vector<T>& list) {
    if (list.empty()) return T{};
    return list[static_cast<std::size_t>(RandomExt::NextInt(0, static_cast<int>(list.size()) - 1))];
}

// Moves every element `by` places towards the front and fills the last `by` places with the
// default value. `by` is limited to 0 ... size, so shifting by the size or more clears the list.
template <typename T>
std::vector<T>& ShiftLeft(std::vector<T>& list, int by) {
    const std::size_t n = list.size();
    const std::size_t shift = by <= 0 ? 0 : std::min(static_cast<std::size_t>(by), n);
    if (shift == 0) return list;
    std::move(list.begin() + static_cast<std::ptrdiff_t>(shift), list.end(), list.begin());
    std::fill(list.end() - static_cast<std::ptrdiff_t>(shift), list.end(), T{});
    return list;
}

}  // namespace tether::CollectionExt
