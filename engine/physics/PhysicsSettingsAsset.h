#pragma once
// The authored physics settings ("settings/Physics.json"): gravity, solver defaults, sleeping,
// whether queries hit triggers, and the layer collision matrix. Loading the asset applies it.
#include "engine/assets/Asset.h"
#include "engine/physics/Physics.h"

namespace tether {

class PhysicsSettingsAsset : public Asset {
    TETHER_TYPE(PhysicsSettingsAsset, Asset)

public:
    const PhysicsSettings& GetSettings() const { return _settings; }

protected:
    void OnLoaded() override;

private:
    PhysicsSettings _settings;
};

}  // namespace tether
