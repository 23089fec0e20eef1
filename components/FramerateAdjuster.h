#pragma once
// Sets the application's target frame rate when it is created.
#include "engine/core/Component.h"

namespace tether {

class FramerateAdjuster : public Component {
    TETHER_TYPE(FramerateAdjuster, Component)

public:
    static constexpr int kMinFramerate = 12;
    static constexpr int kMaxFramerate = 144;

    // Kept within [12, 144].
    int targetFramerate = 60;

    void Awake() override;
};

}  // namespace tether
