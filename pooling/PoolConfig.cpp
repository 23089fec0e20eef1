/*
 * Binds PoolConfig's fields to their serialized names; both counts take their limit from
 * kMaxCapacity, so that bound is set in one place.
 */
#include "pooling/PoolConfig.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(PoolConfig) {
    type.Field("defaultCapacity", &PoolConfig::defaultCapacity, FieldLimits::Count(PoolConfig::kMaxCapacity));
    type.Field("maxSize", &PoolConfig::maxSize, FieldLimits::Count(PoolConfig::kMaxCapacity));
    type.Field("collectionCheck", &PoolConfig::collectionCheck);
    type.Field("abstractionSupport", &PoolConfig::abstractionSupport);
}

}  // namespace tether
