/*
 * Sends an element back through whichever live pool GetPool reports.
 */
#include "pooling/PoolElementBehaviour.h"

namespace tether {

TETHER_REGISTER(PoolElementBehaviour) {}

void PoolElementBehaviour::ReturnToPool() {
    if (IPool* pool = GetPool()) pool->Release(*this);
}

}  // namespace tether
