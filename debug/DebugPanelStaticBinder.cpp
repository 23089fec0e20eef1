/*
 * Turns the stored method names into callable buttons, grouped by the panel name in each method's
 * attribute. At start-up the settings list goes through Init_Build, which looks up the type, then
 * the method, then its tag, and panels later read their list with GetBindingsForPanel. All of it
 * shares one static map.
 */
#include "debug/DebugPanelStaticBinder.h"

#include "core/SerializableType.h"
#include "engine/core/EngineLifetime.h"
#include "engine/core/Log.h"
#include "engine/core/Startup.h"
#include "engine/reflect/TypeInfo.h"

namespace tether {

void StaticBindedButton::Invoke() const {
    if (info && info->invoke) info->invoke();
}

// The map is made on first use, so it exists whichever start-up or reset code asks for it first.
std::map<std::string, std::vector<StaticBindedButton>>& DebugPanelStaticBinder::Bindings() {
    static std::map<std::string, std::vector<StaticBindedButton>> bindings;
    return bindings;
}

void DebugPanelStaticBinder::Clear() { Bindings().clear(); }

// Built by each boot's debug panel from its settings.
TETHER_ENGINE_RESET(DebugPanelStaticBindings) { DebugPanelStaticBinder::Clear(); }

void DebugPanelStaticBinder::Init_Build(const std::vector<SerializableMethodInfo>& methods) {
    Clear();
    for (const SerializableMethodInfo& record : methods) {
        // A record from another module is not looked up, even if a type of the same name exists
        // here; it ends in the same warning as a missing type or method.
        const TypeInfo* type = record.assembly == SerializableType::kModuleName ? TypeRegistry::Find(record.type) : nullptr;
        const StaticMethodInfo* method = type ? type->FindStaticMethod(record.method) : nullptr;
        if (!method) {
            Log::Warning("Debug panel: static method " + record.type + "." + record.method + " (" + record.assembly +
                         ") not found");
            continue;
        }
        auto attribute = DebugPanelButtonAttribute::FromMethod(*method);
        if (!attribute) {
            Log::Warning("Debug panel: " + record.type + "." + record.method + " is not marked as a debug-panel button");
            continue;
        }
        // Buttons keep the order of the settings list within their panel, and a record stored
        // twice gives two buttons.
        Bindings()[attribute->debugPanelName].push_back(StaticBindedButton{*attribute, type, method});
    }
}

// The lists are not merged: a panel with its own entries does not also get those of the empty
// name. The pointer holds until the next Clear or Init_Build.
const std::vector<StaticBindedButton>* DebugPanelStaticBinder::GetBindingsForPanel(const std::string& panelName) {
    auto& all = Bindings();
    if (auto it = all.find(panelName); it != all.end()) return &it->second;
    if (auto it = all.find(""); it != all.end()) return &it->second;
    return nullptr;
}

// The order follows the sorted panel names, not the settings list, and records that failed to
// resolve are absent.
std::vector<SerializableMethodInfo> DebugPanelStaticBinder::GetSerializableMethods() {
    std::vector<SerializableMethodInfo> out;
    for (const auto& [name, list] : Bindings())
        for (const StaticBindedButton& b : list) out.push_back({SerializableType::kModuleName, b.type->Name(), b.info->name});
    return out;
}

// The settings assets are loaded after stage A, so the methods are resolved at stage B, still
// before the first scene and so before any panel is built.
TETHER_STARTUP_HOOK(B, BindDebugPanelMethods) {
    if (DebugPanelProjectSettings* settings = DebugPanelProjectSettings::Get())
        DebugPanelStaticBinder::Init_Build(settings->staticBindedMethods());
}

}  // namespace tether
