/*
 * Walks the serialized list of integrations as the manager wakes and passes itself to each one's
 * Init. List position decides start order, so reordering the authored list changes what is already
 * started when a given integration runs.
 */
#include "game/services/IntegrationManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Serializer.h"

namespace tether {

void IntegrationManager::Awake() {
    // With entries A, empty, C the calls are A.Init, an error naming index 1, then C.Init.
    for (std::size_t i = 0; i < _integrationInstances.size(); ++i) {
        IntegrationInstance<>* instance = _integrationInstances[i].Get();
        if (!instance) {
            ::tether::Log::Error("IntegrationManager on '" + GetGameObject().GetName() + "': integrationInstances[" +
                                 std::to_string(i) + "] is empty; the others still start");
            continue;
        }
        instance->Init(*this);
    }
}

void IntegrationManager::Log(std::string_view message) { ::tether::Log::Info(message); }

TETHER_REGISTER(IntegrationManager) { type.Field("integrationInstances", &IntegrationManager::_integrationInstances); }

}  // namespace tether
