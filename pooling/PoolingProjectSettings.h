#pragma once
// The "Pooling" settings: the containers whose pools are built before the first scene loads.
#include <vector>

#include "core/ProjectSettingsAsset.h"
#include "pooling/PoolObjectsContainer.h"

namespace tether {

class PoolingProjectSettings : public ProjectSettingsAsset<PoolingProjectSettings> {
    TETHER_TYPE(PoolingProjectSettings, ProjectSettingsAsset<PoolingProjectSettings>)

public:
    static constexpr ProjectSettingsAttribute kProjectSettings{"Pooling"};

    // Builds every container in order. A missing container stops the build with an error.
    void Init();
    std::vector<Ref<PoolObjectsContainer>>& containers() { return _containers; }

private:
    std::vector<Ref<PoolObjectsContainer>> _containers;
};

}  // namespace tether
