#pragma once
// Two colliders as an unordered pair, keyed by their object ids: the key of the world's
// excluded pairs and of the contacts it tracks.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/core/Object.h"

namespace tether {

struct ColliderPair {
    std::uint64_t a = 0, b = 0;  // a < b

    static std::uint64_t Key(const Object& o) { return (std::uint64_t(o.GetId().generation) << 32) | o.GetId().index; }
    // swapped: whether `second` holds the smaller key.
    static ColliderPair Of(const Object& first, const Object& second, bool* swapped = nullptr) {
        std::uint64_t ka = Key(first), kb = Key(second);
        const bool swap = ka > kb;
        if (swap) std::swap(ka, kb);
        if (swapped) *swapped = swap;
        return {ka, kb};
    }
    static ObjectId IdOf(std::uint64_t key) { return ObjectId{std::uint32_t(key), std::uint32_t(key >> 32)}; }
    bool Has(std::uint64_t key) const { return a == key || b == key; }
    // Whether both colliders still exist.
    bool Alive() const { return Object::IsAlive(IdOf(a)) && Object::IsAlive(IdOf(b)); }
    bool operator==(const ColliderPair&) const = default;
};

struct ColliderPairHash {
    std::size_t operator()(const ColliderPair& k) const { return std::size_t(k.a * 0x9E3779B97F4A7C15ull ^ k.b); }
};

}  // namespace tether
