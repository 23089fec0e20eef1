#pragma once
// Components that place other elements (grid layouts) or themselves (safe areas). The canvas
// applies them, parents first, before it routes pointer events and before it draws.
namespace tether {

class LayoutController {
public:
    virtual ~LayoutController() = default;
    virtual void ApplyLayout() = 0;
};

}  // namespace tether
