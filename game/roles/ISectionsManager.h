#pragma once
// The sections manager as the player's rig sees it: where the enemies of the section in play
// stand, so the adaptive camera can turn toward them without knowing the level.
#include "engine/math/Bounds.h"

namespace tether {

class ISectionsManager {
public:
    // Box around the living enemies of the active section, refreshed every physics step; a unit
    // box at the origin when there are none.
    static const Bounds& CurrentSectionEnemiesBounds() { return _currentSectionEnemiesBounds; }

protected:
    ~ISectionsManager() = default;
    static void SetCurrentSectionEnemiesBounds(const Bounds& bounds) { _currentSectionEnemiesBounds = bounds; }

private:
    static inline Bounds _currentSectionEnemiesBounds{Vector3(0.0f), Vector3(1.0f)};
};

}  // namespace tether
