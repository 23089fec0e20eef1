/*
 * Starts pool building from a start-up hook: the settings build their containers in list order,
 * and each container builds its pool assets.
 */
#include "pooling/PoolingProjectSettings.h"

#include <string>

#include "engine/core/Startup.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(PoolingProjectSettings) { type.Field("containers", &PoolingProjectSettings::_containers); }

void PoolingProjectSettings::Init() {
    for (std::size_t i = 0; i < _containers.size(); ++i) {
        if (!_containers[i])
            throw PoolError("PoolObjectsContainer at index " + std::to_string(i) + " is null! Check your project settings.");
        _containers[i]->Init();
    }
}

TETHER_STARTUP_HOOK(B, InitPools) {
    // With no settings object, the hook does nothing.
    if (PoolingProjectSettings* settings = PoolingProjectSettings::Get()) settings->Init();
}

}  // namespace tether
