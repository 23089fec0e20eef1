#pragma once
// Marks the object that carries the gun's animations.
#include "engine/core/Component.h"

namespace tether {

class GunAnimations final : public Component {
    TETHER_TYPE(GunAnimations, Component)
};

}  // namespace tether
