#pragma once
// Counts heap allocations of the whole process, to show that a steady-state path allocates
// nothing. Include in exactly one source file of a benchmark executable.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace tether::bench {
inline std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t size) {
    tether::bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The replaced operator new allocates with malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
