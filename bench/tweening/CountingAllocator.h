#pragma once
// The benchmark process replaces the global allocator to count heap allocations.
long long AllocationCount();
