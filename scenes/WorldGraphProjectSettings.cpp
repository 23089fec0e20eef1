#include "scenes/WorldGraphProjectSettings.h"

#include "scenes/WorldGraph.h"
#include "scenes/WorldGraphManager.h"

namespace tether {

std::vector<ISceneManagerModule*> WorldGraphProjectSettings::GetSceneManagerModules() const {
    std::vector<ISceneManagerModule*> modules;
    for (const auto& manager : _managers)
        if (WorldGraphManager* m = manager.Get()) modules.push_back(m);
    return modules;
}

TETHER_REGISTER(WorldGraphProjectSettings) {
    type.Field("executeInitSequence", &WorldGraphProjectSettings::_executeInitSequence);
    type.Field("initGraph", &WorldGraphProjectSettings::_initGraph);
    type.Field("useGraphManagers", &WorldGraphProjectSettings::_useGraphManagers);
    type.Field("managers", &WorldGraphProjectSettings::_managers);
}

}  // namespace tether
