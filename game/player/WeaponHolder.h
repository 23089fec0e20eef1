#pragma once
// Marks the object where a weapon is held.
#include "engine/core/Component.h"

namespace tether {

class WeaponHolder final : public Component {
    TETHER_TYPE(WeaponHolder, Component)
};

}  // namespace tether
