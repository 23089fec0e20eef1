#pragma once
// Starts the game's integrations: as it wakes, calls Init on each entry of its list, in order.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "game/services/IntegrationInstance.h"

namespace tether {

class IntegrationManager final : public Component {
    TETHER_TYPE(IntegrationManager, Component)

public:
    void Awake() override;

    // Writes `message` to the engine log (info).
    static void Log(std::string_view message);

    const std::vector<Ref<IntegrationInstance<>>>& IntegrationInstances() const { return _integrationInstances; }

private:
    std::vector<Ref<IntegrationInstance<>>> _integrationInstances;
};

}  // namespace tether
