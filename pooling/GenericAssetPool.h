#pragma once
// One class-wide pool of blank assets per asset type, made on first use.
#include "pooling/AssetPool.h"

namespace tether {

template <typename T>
class GenericAssetPool {
public:
    static T& Get() { return Pool().Get(); }
    static PooledObject<T> Get(T*& value) { return Pool().Get(value); }
    static void Release(T& toRelease) { Pool().Release(toRelease); }
    static AssetPool<T>& Pool() {
        static AssetPool<T> pool;
        return pool;
    }
};

}  // namespace tether
