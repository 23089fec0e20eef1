#pragma once
// A set of object ids in one flat table (open addressing, linear probing): membership tests
// for a pool's idle elements without a heap allocation per insert. It allocates only when it
// grows.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"

namespace tether {

class ObjectIdSet {
public:
    explicit ObjectIdSet(std::size_t expected = 8) { Rehash(Capacity(expected)); }

    bool Contains(ObjectId id) const {
        const std::uint64_t key = Key(id);
        for (std::size_t i = Slot(key);; i = (i + 1) & _mask) {
            if (_slots[i] == key) return true;
            if (_slots[i] == kEmpty) return false;
        }
    }
    void Insert(ObjectId id) {
        if (Contains(id)) return;
        if ((_used + 1) * 2 > _slots.size()) Rehash(Capacity(_count + 1));
        const std::uint64_t key = Key(id);
        std::size_t i = Slot(key);
        while (_slots[i] != kEmpty && _slots[i] != kRemoved) i = (i + 1) & _mask;
        if (_slots[i] == kEmpty) ++_used;
        _slots[i] = key;
        ++_count;
    }
    void Erase(ObjectId id) {
        const std::uint64_t key = Key(id);
        for (std::size_t i = Slot(key);; i = (i + 1) & _mask) {
            if (_slots[i] == kEmpty) return;
            if (_slots[i] == key) {
                _slots[i] = kRemoved;
                --_count;
                return;
            }
        }
    }
    void Clear() {
        std::fill(_slots.begin(), _slots.end(), kEmpty);
        _count = _used = 0;
    }
    std::size_t Size() const { return _count; }

private:
    // Object indices start at 1, so no key is 0 or 1.
    static constexpr std::uint64_t kEmpty = 0, kRemoved = 1;
    static std::uint64_t Key(ObjectId id) { return std::uint64_t(id.index) << 32 | id.generation; }
    static std::size_t Capacity(std::size_t count) {
        std::size_t c = 16;
        while (c < count * 2 + 2) c *= 2;
        return c;
    }
    std::size_t Slot(std::uint64_t key) const { return std::size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & _mask; }
    // Clearing removed marks at the same size reuses the spare table: no allocation.
    void Rehash(std::size_t capacity) {
        std::vector<std::uint64_t>& old = _spare;
        old.swap(_slots);
        _slots.assign(capacity, kEmpty);
        _mask = capacity - 1;
        _count = _used = 0;
        for (std::uint64_t key : old)
            if (key != kEmpty && key != kRemoved) {
                std::size_t i = Slot(key);
                while (_slots[i] != kEmpty) i = (i + 1) & _mask;
                _slots[i] = key;
                ++_count;
                ++_used;
            }
    }

    std::vector<std::uint64_t> _slots;
    std::vector<std::uint64_t> _spare;
    std::size_t _mask = 0;
    std::size_t _count = 0;  // live keys
    std::size_t _used = 0;   // live keys and removed marks
};

}  // namespace tether
