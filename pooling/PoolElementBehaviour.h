#pragma once
// The base of pooled components: remembers its pool and can send itself back.
#include "engine/core/Component.h"
#include "pooling/IPool.h"
#include "pooling/IPoolElement.h"

namespace tether {

class PoolElementBehaviour : public Component, public IPoolElement {
    TETHER_TYPE(PoolElementBehaviour, Component)

public:
    // The owning pool, or null (also once that pool is gone).
    IPool* GetPool() const override { return _pool && IPool::IsLive(_pool, _poolSerial) ? _pool : nullptr; }
    void SetPool(IPool* pool) override {
        _pool = pool;
        _poolSerial = pool ? pool->Serial() : 0;
    }
    void OnCreateInPool() override {}
    void OnGetInPool() override {}
    void OnReleaseInPool() override {}
    void OnDestroyInPool() override {}

    // Back to the pool that owns this element; nothing when it has none or it is gone.
    virtual void ReturnToPool();

protected:
    PoolElementBehaviour() = default;

private:
    IPool* _pool = nullptr;
    std::uint64_t _poolSerial = 0;
};

}  // namespace tether
