#pragma once
// Marks the base of a selection in the game's screens; no behaviour of its own.
#include "engine/core/Component.h"

namespace tether {

class SelectionBase final : public Component {
    TETHER_TYPE(SelectionBase, Component)
};

}  // namespace tether
