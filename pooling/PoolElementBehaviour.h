#pragma once
// The base of pooled components: remembers its pool and can send itself back.
#include "engine/core/Component.h"
#include "pooling/IPool.h"
#include "pooling/IPoolElement.h"

namespace tether {

class PoolElementBehaviour : public Component, public IPoolElement {
    TETHER_TYPE(PoolElementBehaviour, Component)

public:
    IPool* GetPool() const override { return _pool; }
    void SetPool(IPool* pool) override { _pool = pool; }
    void OnCreateInPool() override {}
    void OnGetInPool() override {}
    void OnReleaseInPool() override {}
    void OnDestroyInPool() override {}

    // Back to the pool that owns this element; nothing when it has none.
    virtual void ReturnToPool();

protected:
    PoolElementBehaviour() = default;

private:
    IPool* _pool = nullptr;
};

}  // namespace tether
