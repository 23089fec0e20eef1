#pragma once
// Components that place other elements (grid layouts) or themselves (safe areas). The canvas
// applies them, parents first, before it routes pointer events and before it draws.
#include "engine/core/Component.h"

namespace tether {

class LayoutController : public Component {
    TETHER_TYPE(LayoutController, Component)

public:
    virtual void ApplyLayout() = 0;
};

}  // namespace tether
