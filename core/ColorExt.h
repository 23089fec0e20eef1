#pragma once
// Small colour operations.
#include <optional>

#include "engine/math/Color.h"

namespace tether::ColorExt {

// The colour with the given channels replaced.
inline Color With(const Color& c, std::optional<float> r = {}, std::optional<float> g = {}, std::optional<float> b = {},
                  std::optional<float> a = {}) {
    return {r.value_or(c.r), g.value_or(c.g), b.value_or(c.b), a.value_or(c.a)};
}

// The colour brightened or darkened by `factor`; alpha is kept.
inline Color Mult(const Color& c, float factor) { return {c.r * factor, c.g * factor, c.b * factor, c.a}; }

}  // namespace tether::ColorExt
