/*
 * Turns a page's grid into the number of items it takes, which PageGroup uses to fill pages.
 */
#include "components/Page.h"

#include "core/LayoutGroupExt.h"
#include "engine/reflect/Serializer.h"
#include "engine/ui/GridLayoutGroup.h"

namespace tether {

TETHER_REGISTER(Page) { type.Field("grid", &Page::_grid); }

void Page::SetGrid(GridLayoutGroup* grid) { _grid = grid; }

int Page::Capacity() const {
    const GridLayoutGroup* grid = _grid.Get();
    if (!grid) return 1;
    const Vector2Int cells = grid->ColumnsAndRows();
    // Each side is raised to one before multiplying, so 0 x 4 cells give 4, not 0.
    return std::max(1, cells.x) * std::max(1, cells.y);
}

}  // namespace tether
