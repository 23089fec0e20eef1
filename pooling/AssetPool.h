#pragma once
// A pool of assets: copies of a template, or fresh blank instances when there is none.
#include <memory>

#include "engine/assets/Asset.h"
#include "engine/assets/Instantiate.h"
#include "pooling/EngineObjectPool.h"

namespace tether {

template <typename T = Asset>
class AssetPool : public EngineObjectPool<T> {
public:
    explicit AssetPool(PoolConfig config = PoolConfig::Default()) : AssetPool(nullptr, config) {}
    explicit AssetPool(T* source, PoolConfig config = PoolConfig::Default())
        : EngineObjectPool<T>(source, config), _createClearObject(source == nullptr) {}

protected:
    T* CreateObject() override {
        if (_createClearObject) return &static_cast<T&>(Engine::Current().Adopt(std::make_unique<T>()));
        T* source = this->objectSource();
        if (!source) throw PoolError("The template of " + this->ToString() + " is gone");
        return &Instantiate(*source);
    }

private:
    bool _createClearObject;
};

}  // namespace tether
