#pragma once
// A world-space hint placed over an interactive object. Hidden before its first frame unless it
// is set to show from the start; levers and drones show it when their section begins and hide
// it once a rope is tied to them.
#include "engine/core/Component.h"

namespace tether {

class WorldTargetTutorial final : public Component {
    TETHER_TYPE(WorldTargetTutorial, Component)

public:
    void Activate();
    void Deactivate();
    GameObject* Canvas() const { return _canvas.Get(); }

    void Start() override;

private:
    Ref<GameObject> _canvas;
    bool _activateAtStart = false;
};

}  // namespace tether
