#pragma once
// Makes the text label on the same object the gun's clip indicator (the ropes left) whenever
// it is enabled: the label lives in the UI scene, the gun in the level, so the link is made at
// run time, once the level's player is there.
#include "engine/core/Component.h"

namespace tether {

class ClipIndicatorLink final : public Component {
    TETHER_TYPE(ClipIndicatorLink, Component)

public:
    // Links the label to the player's gun and shows the count now; nothing without a player.
    void Link();

    void OnEnable() override { Link(); }
};

}  // namespace tether
