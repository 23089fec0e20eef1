/*
 * Works out child rectangles for a grid from cell size, spacing, padding and an optional fixed
 * count, and fits an element to the screen's safe area. Both layouts write plain anchors, size and
 * position, rebuilt from scratch on each pass. The grid reads its own rectangle to count columns,
 * so its parent's layout has to be settled first.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_ENUM_NAMES(GridConstraint, {GridConstraint::Flexible, "Flexible"}, {GridConstraint::FixedColumnCount, "FixedColumnCount"},
                  {GridConstraint::FixedRowCount, "FixedRowCount"})

TETHER_REGISTER(GridLayoutGroup) {
    type.Field("cellSize", &GridLayoutGroup::_cellSize);
    type.Field("spacing", &GridLayoutGroup::_spacing);
    type.Field("padding", &GridLayoutGroup::_padding);
    type.Field("constraint", &GridLayoutGroup::_constraint);
    type.Field("constraintCount", &GridLayoutGroup::_constraintCount);
}
TETHER_REGISTER(LayoutController) {}
TETHER_REGISTER(SafeArea) {}

void GridLayoutGroup::SetConstraint(GridConstraint c, int count) {
    _constraint = c;
    // At least 1, because ApplyLayout divides by this count.
    _constraintCount = std::max(1, count);
}

Vector2Int GridLayoutGroup::ColumnsAndRows() const {
    const RectTransform* rt = GetGameObject().GetComponent<RectTransform>();
    const Rect r = rt ? rt->GetRect() : Rect{};
    const float w = r.width - _padding.x - _padding.y, h = r.height - _padding.z - _padding.w;
    // n cells need n - 1 gaps, so one extra gap makes the division even: 320 units with cells of
    // 100 and gaps of 10 give 330 / 110 = 3. The small addend keeps rounding error from losing a
    // cell that fits exactly.
    auto fit = [](float space, float cell, float gap) {
        return std::max(1, int(std::floor((space + gap + 1e-3f) / std::max(cell + gap, 1e-3f))));
    };
    int cols = fit(w, _cellSize.x, _spacing.x), rows = fit(h, _cellSize.y, _spacing.y);
    if (_constraint == GridConstraint::FixedColumnCount) cols = std::max(1, _constraintCount);
    if (_constraint == GridConstraint::FixedRowCount) rows = std::max(1, _constraintCount);
    return {cols, rows};
}

void GridLayoutGroup::ApplyLayout() {
    const RectTransform* self = GetGameObject().GetComponent<RectTransform>();
    if (!self) return;
    int columns = ColumnsAndRows().x;
    if (_constraint == GridConstraint::FixedRowCount) {
        int active = 0;
        for (Transform* c : GetTransform().Children()) active += c->GetGameObject().IsActiveSelf() ? 1 : 0;
        // Division rounded up: 7 active children in 3 rows need (7 + 2) / 3 = 3 columns.
        columns = std::max(1, (active + _constraintCount - 1) / _constraintCount);
    }
    int index = 0;
    for (Transform* child : GetTransform().Children()) {
        GameObject& go = child->GetGameObject();
        if (!go.IsActiveSelf()) continue;
        RectTransform* rt = go.GetComponent<RectTransform>();
        if (!rt) continue;
        // The index advances only for placed children, so skipped ones leave no hole.
        const int col = index % columns, row = index / columns;
        ++index;
        // Cells hang from the top-left corner of the padded area.
        rt->SetAnchors(Vector2(0.0f, 1.0f), Vector2(0.0f, 1.0f));
        rt->SetSizeDelta(_cellSize);
        const Vector2 pivot = rt->Pivot();
        const float x = _padding.x + float(col) * (_cellSize.x + _spacing.x) + pivot.x * _cellSize.x;
        // Negative because y points up while rows run down; the last term goes from the cell's top
        // to its pivot.
        const float y = -(_padding.z + float(row) * (_cellSize.y + _spacing.y) + (1.0f - pivot.y) * _cellSize.y);
        rt->SetAnchoredPosition(Vector2(x, y));
    }
}

void SafeArea::ApplyLayout() {
    RectTransform* rt = GetGameObject().GetComponent<RectTransform>();
    if (!rt || Screen::Width() <= 0 || Screen::Height() <= 0) return;
    const Rect safe = Screen::SafeArea();
    const Vector2 screen{float(Screen::Width()), float(Screen::Height())};
    // Pixels become fractions of the screen, so this fits when the parent's rectangle covers the
    // whole screen.
    rt->SetAnchors(safe.Min() / screen, safe.Max() / screen);
    rt->SetSizeDelta(Vector2(0.0f));
    rt->SetAnchoredPosition(Vector2(0.0f));
}

}  // namespace tether
