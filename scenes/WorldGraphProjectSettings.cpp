/*
 * Supplies the authored managers in two views, as general modules without the empty references and
 * as the WorldGraphManager instances among them, and registers the settings' fields.
 */
#include "scenes/WorldGraphProjectSettings.h"

#include "engine/reflect/Serializer.h"
#include "scenes/WorldGraph.h"
#include "scenes/WorldGraphManager.h"

namespace tether {

std::vector<Ref<SceneManagerModuleBase>> WorldGraphProjectSettings::GetSceneManagerModules() const {
    std::vector<Ref<SceneManagerModuleBase>> modules;
    for (const auto& manager : _managers)
        if (manager.Get()) modules.push_back(manager);
    return modules;
}

std::vector<WorldGraphManager*> WorldGraphProjectSettings::Managers() const {
    std::vector<WorldGraphManager*> managers;
    // The cast gives null both for an empty reference and for another module kind, so one test
    // skips both and the authored order is kept.
    for (const auto& manager : _managers)
        if (auto* m = dynamic_cast<WorldGraphManager*>(manager.Get())) managers.push_back(m);
    return managers;
}

TETHER_REGISTER(WorldGraphProjectSettings) {
    type.Field("executeInitSequence", &WorldGraphProjectSettings::_executeInitSequence);
    type.Field("initGraph", &WorldGraphProjectSettings::_initGraph);
    type.Field("useGraphManagers", &WorldGraphProjectSettings::_useGraphManagers);
    type.Field("managers", &WorldGraphProjectSettings::_managers);
}

}  // namespace tether
