#pragma once
#include <cstdint>

namespace tether {

class IPoolElement;

// Anything an element can be returned to. Every pool has a serial number, so an element can
// tell whether the pool it remembers still exists before returning to it.
class IPool {
public:
    IPool();
    IPool(const IPool&) = delete;
    IPool& operator=(const IPool&) = delete;
    virtual ~IPool();

    // Takes the element back. Throws when the element is not of the pool's element type.
    virtual void Release(IPoolElement& obj) = 0;

    std::uint64_t Serial() const { return _serial; }
    // Whether `pool` is a live pool with that serial number.
    static bool IsLive(const IPool* pool, std::uint64_t serial);

private:
    std::uint64_t _serial;
};

}  // namespace tether
