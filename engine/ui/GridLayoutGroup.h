#pragma once
// Places the active children of its element in a grid of equal cells, row by row from the
// top left, inside the padding.
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace tether {

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup final : public LayoutController {
    TETHER_TYPE(GridLayoutGroup, LayoutController)

public:
    Vector2 CellSize() const { return _cellSize; }
    void SetCellSize(Vector2 s) { _cellSize = s; }
    Vector2 Spacing() const { return _spacing; }
    void SetSpacing(Vector2 s) { _spacing = s; }
    // Left, right, top, bottom.
    Vector4 Padding() const { return _padding; }
    void SetPadding(Vector4 p) { _padding = p; }
    GridConstraint Constraint() const { return _constraint; }
    int ConstraintCount() const { return _constraintCount; }
    void SetConstraint(GridConstraint c, int count = 2);

    // Columns and rows the element's rectangle holds (at least one each): as many cells as
    // fit when flexible, the fixed count on a fixed axis.
    Vector2Int ColumnsAndRows() const;
    // Positions the children now (the canvas does this before events and drawing).
    void ApplyLayout() override;

private:
    Vector2 _cellSize{100.0f, 100.0f};
    Vector2 _spacing{0.0f, 0.0f};
    Vector4 _padding{0.0f};
    GridConstraint _constraint = GridConstraint::Flexible;
    int _constraintCount = 2;
};

// Keeps its element inside the screen's safe area (away from notches and system bars).
class SafeArea final : public LayoutController {
    TETHER_TYPE(SafeArea, LayoutController)

public:
    void ApplyLayout() override;
    void OnEnable() override { ApplyLayout(); }
};

}  // namespace tether
