#pragma once
// Stops every collider of one list from colliding with every collider of the other, at creation.
#include <vector>

#include "engine/core/Component.h"

namespace tether {

class Collider;

class IgnoreCollidersSetup final : public Component {
    TETHER_TYPE(IgnoreCollidersSetup, Component)

public:
    void Awake() override;

private:
    std::vector<Ref<Collider>> _collidersA;
    std::vector<Ref<Collider>> _collidersB;
};

}  // namespace tether
