#pragma once
// Small bounds operations.
#include "engine/math/Bounds.h"

namespace tether::BoundsExt {

// Whether `outer` holds all of `inner` (touching faces count as inside).
inline bool Encapsulates(const Bounds& outer, const Bounds& inner) {
    return outer.Contains(inner.Min()) && outer.Contains(inner.Max());
}

}  // namespace tether::BoundsExt
