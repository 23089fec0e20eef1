#pragma once
// The one invariant hook.
//
// TETHER_ASSERT(cond, msg) checks an internal invariant in debug and sanitizer builds: when
// `cond` is false it logs "Assertion failed: <msg>" at the Assert level, with a stack trace,
// and carries on. Release builds (NDEBUG) compile it to nothing: `cond` is not evaluated.
#include <string_view>

namespace tether {

#ifdef NDEBUG
inline constexpr bool kAssertsEnabled = false;
#else
inline constexpr bool kAssertsEnabled = true;
#endif

// What a failed TETHER_ASSERT calls; see Log.
[[gnu::cold]] void AssertionFailed(std::string_view message);

}  // namespace tether

#ifdef NDEBUG
#define TETHER_ASSERT(cond, msg) static_cast<void>(sizeof(!(cond)))
#else
#define TETHER_ASSERT(cond, msg)                                 \
    do {                                                         \
        if (!(cond)) [[unlikely]] ::tether::AssertionFailed(msg); \
    } while (0)
#endif
