#pragma once
// A map from object ids to a 64-bit value in one flat table (open addressing, linear probing):
// what a pool knows about each of its elements, without a heap allocation per insert. It
// allocates only when it grows.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"

namespace tether {

class ObjectIdMap {
public:
    explicit ObjectIdMap(std::size_t expected = 8) { Rehash(Capacity(expected)); }

    // The value stored for id, or null.
    const std::uint64_t* Find(ObjectId id) const {
        const std::size_t i = Locate(Key(id));
        return i == kNone ? nullptr : &_values[i];
    }
    bool Contains(ObjectId id) const { return Find(id) != nullptr; }

    // Stores value for id, replacing what was stored.
    void Set(ObjectId id, std::uint64_t value) {
        const std::uint64_t key = Key(id);
        if (const std::size_t found = Locate(key); found != kNone) {
            _values[found] = value;
            return;
        }
        if ((_used + 1) * 2 > _slots.size()) Rehash(Capacity(_count + 1));
        std::size_t i = Slot(key);
        while (_slots[i] != kEmpty && _slots[i] != kRemoved) i = (i + 1) & _mask;
        if (_slots[i] == kEmpty) ++_used;
        _slots[i] = key;
        _values[i] = value;
        ++_count;
    }
    void Erase(ObjectId id) {
        if (const std::size_t i = Locate(Key(id)); i != kNone) {
            _slots[i] = kRemoved;
            --_count;
        }
    }
    // Erases every entry for which drop(id, value) is true; answers how many went.
    template <typename Drop>
    std::size_t EraseIf(Drop drop) {
        std::size_t erased = 0;
        for (std::size_t i = 0; i < _slots.size(); ++i)
            if (_slots[i] != kEmpty && _slots[i] != kRemoved && drop(IdOf(_slots[i]), _values[i])) {
                _slots[i] = kRemoved;
                --_count;
                ++erased;
            }
        return erased;
    }
    // How many entries count(id, value) is true for.
    template <typename Count>
    std::size_t CountIf(Count count) const {
        std::size_t n = 0;
        for (std::size_t i = 0; i < _slots.size(); ++i)
            if (_slots[i] != kEmpty && _slots[i] != kRemoved && count(IdOf(_slots[i]), _values[i])) ++n;
        return n;
    }
    void Clear() {
        std::fill(_slots.begin(), _slots.end(), kEmpty);
        _count = _used = 0;
    }
    std::size_t Size() const { return _count; }

private:
    // Object indices start at 1, so no key is 0 or 1.
    static constexpr std::uint64_t kEmpty = 0, kRemoved = 1;
    static constexpr std::size_t kNone = ~std::size_t(0);
    static std::uint64_t Key(ObjectId id) { return std::uint64_t(id.index) << 32 | id.generation; }
    static ObjectId IdOf(std::uint64_t key) { return ObjectId{std::uint32_t(key >> 32), std::uint32_t(key)}; }
    static std::size_t Capacity(std::size_t count) {
        std::size_t c = 16;
        while (c < count * 2 + 2) c *= 2;
        return c;
    }
    std::size_t Slot(std::uint64_t key) const { return std::size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & _mask; }
    std::size_t Locate(std::uint64_t key) const {
        for (std::size_t i = Slot(key);; i = (i + 1) & _mask) {
            if (_slots[i] == key) return i;
            if (_slots[i] == kEmpty) return kNone;
        }
    }
    // Clearing removed marks at the same size reuses the spare tables: no allocation.
    void Rehash(std::size_t capacity) {
        _spareSlots.swap(_slots);
        _spareValues.swap(_values);
        _slots.assign(capacity, kEmpty);
        _values.assign(capacity, 0);
        _mask = capacity - 1;
        _count = _used = 0;
        for (std::size_t j = 0; j < _spareSlots.size(); ++j) {
            const std::uint64_t key = _spareSlots[j];
            if (key == kEmpty || key == kRemoved) continue;
            std::size_t i = Slot(key);
            while (_slots[i] != kEmpty) i = (i + 1) & _mask;
            _slots[i] = key;
            _values[i] = _spareValues[j];
            ++_count;
            ++_used;
        }
    }

    std::vector<std::uint64_t> _slots;
    std::vector<std::uint64_t> _values;
    std::vector<std::uint64_t> _spareSlots;
    std::vector<std::uint64_t> _spareValues;
    std::size_t _mask = 0;
    std::size_t _count = 0;  // live keys
    std::size_t _used = 0;   // live keys and removed marks
};

}  // namespace tether
