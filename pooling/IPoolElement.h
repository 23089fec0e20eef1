#pragma once
// The role of an element that wants to hear from its pool: it learns which pool owns it and is
// told when it is created, handed out, taken back and destroyed.
namespace tether {

class IPool;

class IPoolElement {
public:
    virtual ~IPoolElement() = default;
    virtual IPool* GetPool() const = 0;
    virtual void SetPool(IPool* pool) = 0;
    virtual void OnCreateInPool() = 0;
    virtual void OnGetInPool() = 0;
    virtual void OnReleaseInPool() = 0;
    virtual void OnDestroyInPool() = 0;
};

}  // namespace tether
