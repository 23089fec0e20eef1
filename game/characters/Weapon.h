#pragma once
// Marks the root of a weapon template: what an enemy's hand holds and strikes with.
#include "engine/core/Component.h"

namespace tether {

class Weapon final : public Component {
    TETHER_TYPE(Weapon, Component)
};

}  // namespace tether
