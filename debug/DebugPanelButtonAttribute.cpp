/*
 * Turns the place of a debug-panel button (panel, tab and group path) into a registry tag and
 * back. The constructors reduce their arguments to one "/"-separated text and split it, so every
 * path ends up as a list of non-empty names. ToTag writes the result as JSON behind a fixed
 * prefix, and FromMethod finds that prefix among a method's tags and rebuilds the attribute. The
 * two must agree on the key names.
 */
#include "debug/DebugPanelButtonAttribute.h"

#include <nlohmann/json.hpp>

#include "engine/reflect/TypeInfo.h"

namespace tether {

namespace {
// Puts "/" after every group, so {"Cheats", "Level"} and "Win" give "Cheats/Level/Win". The result
// is split again, so a "/" inside a group name makes two nested groups.
std::string Join(const std::vector<std::string>& groups, const std::string& last) {
    std::string joined;
    for (const std::string& g : groups) joined += g + "/";
    return joined + last;
}
}  // namespace

std::vector<std::string> DebugPanelButtonAttribute::SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        // With no further "/", find returns npos; clamping it to the size takes the rest as the
        // last part and keeps end + 1 from wrapping round to 0. "Cheats//Win" gives "Cheats", then
        // an empty part at 7 that is dropped, then "Win".
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

DebugPanelButtonAttribute::DebugPanelButtonAttribute(const std::string& p) : path(SplitPath(p)) {}
DebugPanelButtonAttribute::DebugPanelButtonAttribute(std::string t, const std::string& p) : tab(std::move(t)), path(SplitPath(p)) {}
DebugPanelButtonAttribute::DebugPanelButtonAttribute(std::string panel, std::string t, const std::string& p)
    : debugPanelName(std::move(panel)), tab(std::move(t)), path(SplitPath(p)) {}
DebugPanelButtonAttribute::DebugPanelButtonAttribute(const std::vector<std::string>& groups, const std::string& buttonName)
    : path(SplitPath(Join(groups, buttonName))) {}
DebugPanelButtonAttribute::DebugPanelButtonAttribute(std::string tabName, const std::vector<std::string>& groups,
                                                     const std::string& buttonName)
    : tab(std::move(tabName)), path(SplitPath(Join(groups, buttonName))) {}
DebugPanelButtonAttribute::DebugPanelButtonAttribute(std::string panel, std::string tabName,
                                                     const std::vector<std::string>& groups, const std::string& buttonName)
    : debugPanelName(std::move(panel)), tab(std::move(tabName)), path(SplitPath(Join(groups, buttonName))) {}

std::string DebugPanelButtonAttribute::ToTag() const {
    nlohmann::json j{{"panel", debugPanelName},
                     {"tab", tab},
                     {"path", path},
                     {"allowToCreateGroups", AllowToCreateGroups},
                     {"preferHorizontalGroups", PreferHorizontalGroups}};
    return kTagPrefix + j.dump();
}

std::optional<DebugPanelButtonAttribute> DebugPanelButtonAttribute::FromMethod(const StaticMethodInfo& method) {
    const std::string prefix = kTagPrefix;
    for (const std::string& tag : method.tags) {
        // A result of 0 means the tag starts with the prefix.
        if (tag.rfind(prefix, 0) != 0) continue;
        // With exceptions turned off, bad JSON comes back as a discarded value, which is not an
        // object. The first tag with the prefix decides: if it is malformed, later tags are not
        // tried.
        const nlohmann::json j = nlohmann::json::parse(tag.substr(prefix.size()), nullptr, false);
        if (!j.is_object()) return std::nullopt;
        DebugPanelButtonAttribute a;
        a.debugPanelName = j.value("panel", "");
        a.tab = j.value("tab", "");
        if (auto it = j.find("path"); it != j.end() && it->is_array())
            for (const auto& part : *it)
                if (part.is_string()) a.path.push_back(part.get<std::string>());
        a.AllowToCreateGroups = j.value("allowToCreateGroups", true);
        a.PreferHorizontalGroups = j.value("preferHorizontalGroups", false);
        return a;
    }
    return std::nullopt;
}

}  // namespace tether
