#pragma once
// How a pool sizes its store of idle elements and what it checks on release.
#include "engine/reflect/SerializerFwd.h"
#include "engine/reflect/TypeInfo.h"

namespace tether {

struct PoolConfig {
    TETHER_VALUE_TYPE(PoolConfig)

    // The most elements an authored pool may reserve or keep.
    static constexpr int kMaxCapacity = 100000;

    // "How much memory will be allocated by default"
    int defaultCapacity = 10;
    // "How much items can pool hold"
    int maxSize = 10000;
    // "Check is element already in pool before releasing it? (Throws error if so)"
    bool collectionCheck = true;
    // "If element can be casted to IPoolElement it will receive some callbacks, as well as reference to pool."
    bool abstractionSupport = true;

    static PoolConfig Default() { return PoolConfig{}; }
};

}  // namespace tether
