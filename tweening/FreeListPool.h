#pragma once
// A free list of reusable objects of one type.
//
// Objects are created on demand, kBlockSize at a time in one contiguous block (objects used
// together sit together in memory), and never destroyed while the pool lives; a released
// object is handed out again by the next Acquire, most recently released first. Pools of the tweening
// subsystem are immortal (see Immortal()), so weak handles may look at a released object's
// generation at any time, even during static destruction.
#include <cstddef>
#include <memory>
#include <vector>

namespace tether {

template <typename T>
class FreeListPool {
public:
    FreeListPool() = default;
    FreeListPool(const FreeListPool&) = delete;
    FreeListPool& operator=(const FreeListPool&) = delete;

    static constexpr std::size_t kBlockSize = 64;

    // A free object, or a new default-constructed one.
    T* Acquire() {
        if (_free.empty()) Grow();
        T* object = _free.back();
        _free.pop_back();
        return object;
    }
    // Takes an object of this pool back; the caller has reset it.
    void Release(T* object) { _free.push_back(object); }

    // Creates objects until `count` are free, so the next `count` acquires allocate nothing.
    void Reserve(std::size_t count) {
        while (_free.size() < count) Grow();
    }

    std::size_t CountAll() const { return _blocks.size() * kBlockSize; }
    std::size_t CountInactive() const { return _free.size(); }
    std::size_t CountActive() const { return CountAll() - _free.size(); }

    // The class-wide pool of T. Never destroyed: objects may be released from static
    // destructors, and the memory stays reachable, so leak checkers do not report it.
    static FreeListPool& Immortal() {
        static FreeListPool* pool = new FreeListPool();
        return *pool;
    }

private:
    void Grow() {
        _blocks.push_back(std::make_unique<T[]>(kBlockSize));
        T* block = _blocks.back().get();
        _free.reserve(CountAll());
        // Handed out in address order.
        for (std::size_t i = kBlockSize; i-- > 0;) _free.push_back(block + i);
    }

    std::vector<std::unique_ptr<T[]>> _blocks;
    std::vector<T*> _free;
};

}  // namespace tether
