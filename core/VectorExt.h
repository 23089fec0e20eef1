#pragma once
// Small vector operations.
#include <cmath>

#include "core/RandomExt.h"
#include "engine/math/Math.h"

namespace tether::VectorExt {

inline Vector2Int ToInt(const Vector2& v) { return {static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y))}; }
inline Vector3Int ToInt(const Vector3& v) {
    return {static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y)), static_cast<int>(std::lround(v.z))};
}

// Each component limited to min ... max (min wins first, as for floats).
template <typename V>
V Clamp(V v, const V& min, const V& max) {
    for (int i = 0; i < V::length(); ++i) {
        if (v[i] < min[i]) v[i] = min[i];
        if (v[i] > max[i]) v[i] = max[i];
    }
    return v;
}

template <typename V>
V Abs(const V& v) {
    return glm::abs(v);
}

// Equal within a small tolerance on every component.
template <typename V>
bool Approximately(const V& a, const V& b, float epsilon = 1e-5f) {
    for (int i = 0; i < V::length(); ++i)
        if (std::fabs(a[i] - b[i]) > epsilon) return false;
    return true;
}

// A point on a parabolic arc from start to end that peaks `height` above the straight line at
// t = 0.5 (t from 0 to 1).
inline Vector3 Parabola(const Vector3& start, const Vector3& end, float height, float t) {
    const float arc = -4.0f * height * t * t + 4.0f * height * t;
    Vector3 p = start + (end - start) * t;
    p.y += arc;
    return p;
}

// A random point with each component uniform in [min, max) of the same component.
inline Vector3 GetRandom(const Vector3& min, const Vector3& max) {
    return {RandomExt::NextFloat(min.x, max.x), RandomExt::NextFloat(min.y, max.y), RandomExt::NextFloat(min.z, max.z)};
}
inline Vector2 GetRandom(const Vector2& min, const Vector2& max) {
    return {RandomExt::NextFloat(min.x, max.x), RandomExt::NextFloat(min.y, max.y)};
}

}  // namespace tether::VectorExt
