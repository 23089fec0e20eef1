#pragma once
// Counts the process's heap allocations, so tests and benchmarks can show that a warmed-up path
// allocates nothing. Only executables that link tether_allocation_counter count: linking it
// replaces their global operator new.
//
// What is counted: every operator new (all forms) in optimised and debug builds; under the
// address sanitizer, whose allocator must stay in place to find memory errors, every allocation
// its allocator serves instead, operator new and C malloc alike (Bullet, SDL).
namespace tether {

// Allocations since the process started; read it before and after the work that is measured.
long long AllocationCount();

// Whether C malloc is counted too (under the address sanitizer). A path that allocates nothing
// through operator new may still malloc inside a library (Bullet's arrays, the font
// rasteriser's glyph buffers): a test of operator new alone says so and skips then.
bool AllocationCountIncludesMalloc();

}  // namespace tether
