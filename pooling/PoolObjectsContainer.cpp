/*
 * Builds a serialized list of pool assets in turn, throwing PoolError with the index and container
 * name on a null slot, after earlier entries are built.
 */
#include "pooling/PoolObjectsContainer.h"

#include <string>

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(PoolObjectsContainer) { type.Field("poolObjects", &PoolObjectsContainer::_poolObjects); }

void PoolObjectsContainer::Init() {
    for (std::size_t i = 0; i < _poolObjects.size(); ++i) {
        if (!_poolObjects[i]) throw PoolError("PoolObject at index " + std::to_string(i) + " of " + GetName() + " is null!");
        _poolObjects[i]->Init();
    }
}

}  // namespace tether
