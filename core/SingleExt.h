#pragma once
// Small float operations. The reference forms store the result back and return it.
#include <cmath>

namespace tether::SingleExt {

// min wins when x < min, then max when x > max (so an inverted range gives max).
inline float Clamp(float& x, float min, float max) {
    if (x < min) x = min;
    if (x > max) x = max;
    return x;
}
inline float Clamp01(float& x) { return Clamp(x, 0.0f, 1.0f); }
inline float Clamp0(float& x) {
    if (x < 0.0f) x = 0.0f;
    return x;
}
inline float ClampNoRef(float x, float min, float max) { return Clamp(x, min, max); }
inline float Clamp01NoRef(float x) { return Clamp01(x); }

// x to the power 1/n; n below 2 counts as 1.
inline float Root(float x, float n) {
    if (n < 2.0f) n = 1.0f;
    return std::pow(x, 1.0f / n);
}

}  // namespace tether::SingleExt
