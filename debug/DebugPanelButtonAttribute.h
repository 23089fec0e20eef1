#pragma once
// Marks a registered static method as a debug-panel button: which panel, tab and group path
// it goes on. C++ has no annotations, so the attribute travels as a tag of the method's
// registry entry:
//
//     TETHER_REGISTER(LevelCheats) {
//         type.StaticMethod("Win", &LevelCheats::Win, {DebugPanelButtonAttribute("LEVEL", {"Cheats"}, "Win").ToTag()});
//     }
#include <optional>
#include <string>
#include <vector>

namespace tether {

struct StaticMethodInfo;

class DebugPanelButtonAttribute {
public:
    DebugPanelButtonAttribute() = default;
    // A "/"-separated path: group names followed by the button's text.
    explicit DebugPanelButtonAttribute(const std::string& path);
    DebugPanelButtonAttribute(std::string tab, const std::string& path);
    DebugPanelButtonAttribute(std::string debugPanelName, std::string tab, const std::string& path);
    // Groups followed by the button's name.
    DebugPanelButtonAttribute(const std::vector<std::string>& groups, const std::string& buttonName);
    DebugPanelButtonAttribute(std::string tabName, const std::vector<std::string>& groups, const std::string& buttonName);
    DebugPanelButtonAttribute(std::string debugPanelName, std::string tabName, const std::vector<std::string>& groups,
                              const std::string& buttonName);

    std::string debugPanelName;
    std::string tab;
    std::vector<std::string> path;
    bool AllowToCreateGroups = true;
    bool PreferHorizontalGroups = false;

    // Splits at "/" and drops empty parts.
    static std::vector<std::string> SplitPath(const std::string& path);

    // The registry tag that carries the attribute, and the attribute read back from a method.
    std::string ToTag() const;
    static std::optional<DebugPanelButtonAttribute> FromMethod(const StaticMethodInfo& method);
    static constexpr const char* kTagPrefix = "debug-panel-button:";
};

}  // namespace tether
