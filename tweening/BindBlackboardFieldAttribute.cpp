/*
 * Turns a blackboard binding into string tags and back. Tags writes the parts behind fixed
 * prefixes and Of recognises them by the same prefixes.
 */
#include "tweening/BindBlackboardFieldAttribute.h"

#include "engine/reflect/TypeInfo.h"

namespace tether {

std::vector<std::string> BindBlackboardFieldAttribute::Tags() const {
    std::vector<std::string> tags;
    // Written even when the path is empty, because Of treats a field as bound only if it finds
    // this tag.
    tags.push_back(std::string(kFieldPathTag) + FieldPath);
    if (!DisplayIf.empty()) tags.push_back(std::string(kDisplayIfTag) + DisplayIf);
    if (!DisplayName.empty()) tags.push_back(std::string(kDisplayNameTag) + DisplayName);
    if (!Tooltip.empty()) tags.push_back(std::string(kTooltipTag) + Tooltip);
    if (!ObjectType.empty()) tags.push_back(std::string(kObjectTypeTag) + ObjectType);
    return tags;
}

std::optional<BindBlackboardFieldAttribute> BindBlackboardFieldAttribute::Of(const FieldInfo& field) {
    std::optional<BindBlackboardFieldAttribute> result;
    // Changes the output only on a match. The path prefix cannot match another part's tag: after
    // the shared name it has a colon where the others have a dot.
    auto take = [](const std::string& tag, std::string_view prefix, std::string& into) {
        if (tag.size() < prefix.size() || std::string_view(tag).substr(0, prefix.size()) != prefix) return false;
        into = tag.substr(prefix.size());
        return true;
    };
    BindBlackboardFieldAttribute a;
    bool bound = false;
    for (const std::string& tag : field.tags) {
        if (take(tag, kFieldPathTag, a.FieldPath)) bound = true;
        else if (take(tag, kDisplayIfTag, a.DisplayIf)) {
        } else if (take(tag, kDisplayNameTag, a.DisplayName)) {
        } else if (take(tag, kTooltipTag, a.Tooltip)) {
        } else take(tag, kObjectTypeTag, a.ObjectType);
    }
    if (bound) result = std::move(a);
    return result;
}

}  // namespace tether
