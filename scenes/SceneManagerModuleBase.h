#pragma once
// Base of scene-manager modules authored as assets.
#include "engine/assets/Asset.h"
#include "engine/core/Routine.h"
#include "scenes/ISceneManagerModule.h"

namespace tether {

class SceneManagerModuleBase : public Asset, public ISceneManagerModule {
    TETHER_TYPE(SceneManagerModuleBase, Asset)

protected:
    SceneManagerModuleBase() = default;
    // Runs a frame routine on the scene manager's host; an empty handle (logged) without one.
    static RoutineHandle StartRoutine(Routine routine);
};

}  // namespace tether
