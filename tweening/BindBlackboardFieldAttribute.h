#pragma once
// Marks a module field as filled from a blackboard field when an authored tween is built.
// It travels as tags of the field's registry entry:
//
//     type.Field("_transfromTarget", &PositionModule::_transfromTarget,
//                BindBlackboardFieldAttribute{"transformTarget"}.Tags());
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tether {

struct FieldInfo;

struct BindBlackboardFieldAttribute {
    std::string FieldPath;  // the blackboard field that supplies the value
    std::string DisplayIf;  // a bool property of the module; only the editor reads it
    std::string DisplayName;
    std::string Tooltip;
    std::string ObjectType;

    static constexpr std::string_view kFieldPathTag = "BindBlackboardField:";
    static constexpr std::string_view kDisplayIfTag = "BindBlackboardField.DisplayIf:";
    static constexpr std::string_view kDisplayNameTag = "BindBlackboardField.DisplayName:";
    static constexpr std::string_view kTooltipTag = "BindBlackboardField.Tooltip:";
    static constexpr std::string_view kObjectTypeTag = "BindBlackboardField.ObjectType:";

    // The tags that carry this attribute on a registered field.
    std::vector<std::string> Tags() const;
    // The attribute on a registered field, if it carries one.
    static std::optional<BindBlackboardFieldAttribute> Of(const FieldInfo& field);
};

}  // namespace tether
