#include "pooling/PoolElementBehaviour.h"

namespace tether {

TETHER_REGISTER(PoolElementBehaviour) {}

void PoolElementBehaviour::ReturnToPool() {
    if (_pool) _pool->Release(*this);
}

}  // namespace tether
