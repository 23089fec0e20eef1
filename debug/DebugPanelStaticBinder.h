#pragma once
// Static methods bound to debug-panel buttons, by panel binding name. Built at start-up from
// the "DebugPanel" settings, resolving each stored method through the type registry.
#include <map>
#include <string>
#include <vector>

#include "debug/DebugPanelButtonAttribute.h"
#include "debug/DebugPanelProjectSettings.h"

namespace tether {

struct StaticMethodInfo;
class TypeInfo;

struct StaticBindedButton {
    DebugPanelButtonAttribute attribute;
    const TypeInfo* type = nullptr;
    const StaticMethodInfo* info = nullptr;
    // Calls the method with no arguments.
    void Invoke() const;
};

class DebugPanelStaticBinder {
public:
    // Resolves every stored method (replacing what was built before). Unresolvable records are
    // logged and skipped.
    static void Init_Build(const std::vector<SerializableMethodInfo>& methods);
    // The list for panelName, else the one for the empty name, else null.
    static const std::vector<StaticBindedButton>* GetBindingsForPanel(const std::string& panelName);
    static std::vector<SerializableMethodInfo> GetSerializableMethods();
    static void Clear();

private:
    static std::map<std::string, std::vector<StaticBindedButton>>& Bindings();
};

}  // namespace tether
