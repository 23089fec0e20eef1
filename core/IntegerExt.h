#pragma once
// Small integer operations.
#include <cstdint>
#include <string>

namespace tether::IntegerExt {

inline int Clamp(int& x, int min, int max) {
    if (x < min) x = min;
    if (x > max) x = max;
    return x;
}
inline int Clamp0(int& x) {
    if (x < 0) x = 0;
    return x;
}
inline int ClampNoRef(int x, int min, int max) { return Clamp(x, min, max); }

// Which of `length` slots the value i falls in when every slot is `step` wide, wrapping around:
// floor((i / step) mod length), never negative.
int MapAsIndex(int i, int step, int length);

// A byte count in the largest unit whose rounded quotient is at least 1, with one decimal and
// thousands separators: 512 -> "512.0Bytes", 1536 -> "1.5KB".
std::string FormatAsSize(std::int64_t bytes);

}  // namespace tether::IntegerExt
