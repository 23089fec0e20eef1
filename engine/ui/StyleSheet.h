#pragma once
// Looks for the element toolkit: rules that map a style class to style properties. An element
// takes the rules of every sheet attached to it or to an ancestor, outer sheets first, and
// within a sheet in rule order; a later rule overrides an earlier one property by property.
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/math/Color.h"

namespace tether {

enum class FlexDirection { Column, Row };

struct Style {
    TETHER_VALUE_TYPE(Style)
    std::optional<bool> display;  // false hides the element and its subtree
    std::optional<FlexDirection> flexDirection;
    std::optional<Color> color;
    std::optional<Color> backgroundColor;
    std::optional<Color> borderColor;
    std::optional<float> borderWidth;
    std::optional<float> fontSize;
    std::optional<float> padding;
    std::optional<float> minWidth;
    std::optional<float> minHeight;

    // Copies every property `over` sets.
    void Apply(const Style& over);
};

struct StyleRule {
    TETHER_VALUE_TYPE(StyleRule)
    std::string className;
    Style style;
};

class StyleSheet : public Asset {
    TETHER_TYPE(StyleSheet, Asset)

public:
    StyleSheet() = default;
    const std::vector<StyleRule>& Rules() const { return _rules; }
    void AddRule(std::string className, Style style) { _rules.push_back(StyleRule{std::move(className), std::move(style)}); }

    // The looks of the debug panel's classes, and "hidden" (display: none).
    static StyleSheet& Default();

private:
    std::vector<StyleRule> _rules;
};

}  // namespace tether
