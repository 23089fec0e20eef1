#pragma once
// Marks the label that shows the level's number; no behaviour of its own.
#include "engine/core/Component.h"

namespace tether {

class LevelLabel final : public Component {
    TETHER_TYPE(LevelLabel, Component)
};

}  // namespace tether
