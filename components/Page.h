#pragma once
// One page of a paged view: a grid whose cells hold the page's items.
#include "pooling/PoolElementBehaviour.h"

namespace tether {

class GridLayoutGroup;

class Page : public PoolElementBehaviour {
    TETHER_TYPE(Page, PoolElementBehaviour)

public:
    Page() = default;
    GridLayoutGroup* grid() const { return _grid.Get(); }
    void SetGrid(GridLayoutGroup* grid);
    // Items the page holds: columns x rows of its grid, at least one each; 1 without a grid.
    int Capacity() const;

private:
    Ref<GridLayoutGroup> _grid;
};

}  // namespace tether
