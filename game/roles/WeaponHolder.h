#pragma once
// Marks the object inside a hand where a weapon is mounted: the player's gun hand and the
// enemies' hands. Without one a weapon sits on the hand bone itself.
#include "engine/core/Component.h"

namespace tether {

class WeaponHolder final : public Component {
    TETHER_TYPE(WeaponHolder, Component)
};

}  // namespace tether
