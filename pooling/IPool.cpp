/*
 * Records each live pool's address with its serial, so a remembered pool pointer can be checked
 * without dereferencing it.
 */
#include "pooling/IPool.h"

#include <unordered_map>

namespace tether {

namespace {
std::unordered_map<const IPool*, std::uint64_t>& LivePools() {
    static std::unordered_map<const IPool*, std::uint64_t> pools;
    return pools;
}
std::uint64_t sNextSerial = 1;
}  // namespace

IPool::IPool() : _serial(sNextSerial++) { LivePools()[this] = _serial; }

IPool::~IPool() { LivePools().erase(this); }

// The serial must match as well, since a new pool may reuse a destroyed one's address.
bool IPool::IsLive(const IPool* pool, std::uint64_t serial) {
    auto it = LivePools().find(pool);
    return it != LivePools().end() && it->second == serial;
}

}  // namespace tether
