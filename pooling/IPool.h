#pragma once

namespace tether {

class IPoolElement;

// Anything an element can be returned to.
class IPool {
public:
    virtual ~IPool() = default;
    // Takes the element back. Throws when the element is not of the pool's element type.
    virtual void Release(IPoolElement& obj) = 0;
};

}  // namespace tether
