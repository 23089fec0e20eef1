#pragma once
// The "SubSystems" settings: the services started at boot, in start order.
#include <vector>

#include "core/ProjectSettingsAsset.h"
#include "core/SubSystem.h"

namespace tether {

class SubSystemsProjectSettings final : public ProjectSettingsAsset<SubSystemsProjectSettings> {
    TETHER_TYPE(SubSystemsProjectSettings, ProjectSettingsAsset<SubSystemsProjectSettings>)

public:
    static constexpr ProjectSettingsAttribute kProjectSettings{"SubSystems"};

    SubSystemsProjectSettings() = default;

    // The configured services in start order; an entry may be empty (a missing reference).
    const std::vector<Ref<SubSystem>>& SubSystems() const { return _subSystems; }
    void SetSubSystems(std::vector<Ref<SubSystem>> subSystems) { _subSystems = std::move(subSystems); }
    auto begin() const { return _subSystems.begin(); }
    auto end() const { return _subSystems.end(); }

private:
    std::vector<Ref<SubSystem>> _subSystems;
};

}  // namespace tether
