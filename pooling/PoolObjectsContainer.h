#pragma once
// A list of pool assets, built together at start-up.
#include <vector>

#include "engine/assets/Asset.h"
#include "pooling/PoolObject.h"

namespace tether {

class PoolObjectsContainer : public Asset {
    TETHER_TYPE(PoolObjectsContainer, Asset)

public:
    // Builds each pool asset in order; the first one that fails stops the rest.
    void Init();
    std::vector<Ref<PoolObject>>& poolObjects() { return _poolObjects; }

private:
    std::vector<Ref<PoolObject>> _poolObjects;
};

}  // namespace tether
