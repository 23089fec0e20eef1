/*
 * Switches the hint's canvas object on and off; with no canvas set, both calls do nothing.
 */
#include "game/level/WorldTargetTutorial.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Serializer.h"

namespace tether {

void WorldTargetTutorial::Activate() {
    if (GameObject* canvas = _canvas.Get()) canvas->SetActive(true);
}

void WorldTargetTutorial::Deactivate() {
    if (GameObject* canvas = _canvas.Get()) canvas->SetActive(false);
}

void WorldTargetTutorial::Start() {
    // Overrides the active state the canvas was authored with, and also undoes an Activate made
    // before Start.
    Deactivate();
    if (_activateAtStart) Activate();
}

TETHER_REGISTER(WorldTargetTutorial) {
    type.Field("canvas", &WorldTargetTutorial::_canvas).Field("activateAtStart", &WorldTargetTutorial::_activateAtStart);
}

}  // namespace tether
