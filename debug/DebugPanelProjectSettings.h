#pragma once
// The "DebugPanel" settings: the static methods that become panel buttons.
#include <string>
#include <vector>

#include "core/ProjectSettingsAsset.h"

namespace tether {

// A stored name of a static method: code module, full type name, method name.
struct SerializableMethodInfo {
    TETHER_VALUE_TYPE(SerializableMethodInfo)
    std::string assembly;
    std::string type;
    std::string method;
    bool operator==(const SerializableMethodInfo&) const = default;
};

class DebugPanelProjectSettings : public ProjectSettingsAsset<DebugPanelProjectSettings> {
    TETHER_TYPE(DebugPanelProjectSettings, ProjectSettingsAsset<DebugPanelProjectSettings>)

public:
    static constexpr ProjectSettingsAttribute kProjectSettings{"DebugPanel", true};  // hidden in the authoring tools

    std::vector<SerializableMethodInfo>& staticBindedMethods() { return _staticBindedMethods; }

private:
    std::vector<SerializableMethodInfo> _staticBindedMethods;
};

}  // namespace tether
