#pragma once
// Grid layouts: how many cells fit.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace tether::LayoutGroupExt {

// Cells that fit on each axis of a grid's rectangle, at least 1 per axis. `padding` is the
// sum of both sides per axis (left + right, top + bottom).
inline Vector2Int GetFlexibleDimensions(const Vector2& rectSize, const Vector2& padding, const Vector2& spacing,
                                        const Vector2& cellSize) {
    Vector2Int cells;
    for (int axis = 0; axis < 2; ++axis) {
        const float stride = spacing[axis] + cellSize[axis];
        const float fit = std::floor((rectSize[axis] - padding[axis] + spacing[axis] + 0.001f) / stride);
        // Zero-sized cells would fit without end: count them as one.
        cells[axis] = stride > 0.0f && fit >= 1.0f ? static_cast<int>(std::min(fit, 1e6f)) : 1;
    }
    return cells;
}

// The same for a grid layout, from its element's rectangle, padding, spacing and cell size,
// whatever its column or row constraint.
inline Vector2Int GetFlexibleDimensions(const GridLayoutGroup& grid) {
    const RectTransform* rect = grid.GetGameObject().GetComponent<RectTransform>();
    const Vector2 size = rect ? rect->Size() : Vector2(0.0f);
    const Vector4 padding = grid.Padding();  // left, right, top, bottom
    return GetFlexibleDimensions(size, {padding.x + padding.y, padding.z + padding.w}, grid.Spacing(), grid.CellSize());
}

}  // namespace tether::LayoutGroupExt
