/*
 * Keeps the element tree, works out each element's style and draws the result with Dear ImGui.
 * Draw resolves the style, pushes its colours and calls DrawSelf, which by default goes on to
 * DrawChildren and so back to Draw for each displayed child. Styles are not cached: ResolvedStyle
 * walks the ancestors' sheets on each call, so class and sheet changes show at the next drawing.
 * Parent pointers carry the upward walks, and Insert and Remove keep them in step with ownership.
 */
#include "engine/ui/UIElement.h"

#include <imgui.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_ENUM_NAMES(FlexDirection, {FlexDirection::Column, "Column"}, {FlexDirection::Row, "Row"})

TETHER_REGISTER(Style) {
    type.Field("display", &Style::display);
    type.Field("flexDirection", &Style::flexDirection);
    type.Field("color", &Style::color);
    type.Field("backgroundColor", &Style::backgroundColor);
    type.Field("borderColor", &Style::borderColor);
    type.Field("borderWidth", &Style::borderWidth);
    type.Field("fontSize", &Style::fontSize);
    type.Field("padding", &Style::padding);
    type.Field("minWidth", &Style::minWidth);
    type.Field("minHeight", &Style::minHeight);
}
TETHER_REGISTER(StyleRule) {
    type.Field("className", &StyleRule::className);
    type.Field("style", &StyleRule::style);
}
TETHER_REGISTER(StyleSheet) { type.Field("rules", &StyleSheet::_rules); }

void Style::Apply(const Style& o) {
    auto take = [](auto& mine, const auto& theirs) {
        // Tests whether the property is set, not its value, so an explicit false or 0 still
        // overrides.
        if (theirs) mine = theirs;
    };
    take(display, o.display);
    take(flexDirection, o.flexDirection);
    take(color, o.color);
    take(backgroundColor, o.backgroundColor);
    take(borderColor, o.borderColor);
    take(borderWidth, o.borderWidth);
    take(fontSize, o.fontSize);
    take(padding, o.padding);
    take(minWidth, o.minWidth);
    take(minHeight, o.minHeight);
}

StyleSheet& StyleSheet::Default() {
    // Kept alive by the engine that first asks; remade for the next engine.
    static Ref<StyleSheet> sheet;
    if (StyleSheet* s = sheet.Get()) return *s;
    auto made = std::make_unique<StyleSheet>();
    made->SetName("DefaultStyleSheet");
    const Color panel(0.10f, 0.11f, 0.13f, 0.92f), accent(0.98f, 0.62f, 0.16f, 1.0f), button(0.22f, 0.25f, 0.30f, 1.0f);
    made->AddRule("hidden", Style{.display = false});
    made->AddRule("debug-panel-vertical", Style{.flexDirection = FlexDirection::Column});
    made->AddRule("debug-panel-horizontal", Style{.flexDirection = FlexDirection::Row});
    made->AddRule("debug-panel-group", Style{.borderColor = Color(0.35f, 0.38f, 0.45f, 1), .borderWidth = 1.0f, .padding = 4.0f});
    // Must come after the group rule: an element with both classes then gets width 0 instead of 1,
    // and DrawChildren draws no border.
    made->AddRule("borderless", Style{.borderWidth = 0.0f});
    made->AddRule("debug-panel-group-expander", Style{.color = accent});
    made->AddRule("debug-panel-button", Style{.backgroundColor = button, .minHeight = 28.0f});
    made->AddRule("debug-panel-toggle", Style{.color = Color(0.9f, 0.9f, 0.9f, 1)});
    made->AddRule("debug-panel-dropdown", Style{.backgroundColor = button});
    made->AddRule("debug-panel-tab", Style{.color = Color(0.75f, 0.75f, 0.78f, 1), .backgroundColor = Color(0.16f, 0.18f, 0.22f, 1)});
    // Follows the plain tab rule so that a selected tab carrying both classes takes these colours.
    made->AddRule("debug-panel-selected-tab", Style{.color = Color(0.05f, 0.05f, 0.05f, 1), .backgroundColor = accent});
    made->AddRule("debug-panel-console", Style{.backgroundColor = panel, .fontSize = 16.0f});
    // Taken before the move, which leaves the unique_ptr empty.
    StyleSheet& ref = *made;
    Engine::Current().Adopt(std::move(made));
    sheet = &ref;
    return ref;
}

UIElement::UIElement(std::string name) : _name(std::move(name)) {}
UIElement::~UIElement() = default;

void UIElement::AddToClassList(const std::string& c) {
    // Keeps each class at most once in the list, so adding it twice needs only one removal.
    if (!ClassListContains(c)) _classes.push_back(c);
}
void UIElement::RemoveFromClassList(const std::string& c) { std::erase(_classes, c); }
void UIElement::ToggleInClassList(const std::string& c) {
    if (ClassListContains(c)) RemoveFromClassList(c);
    else AddToClassList(c);
}
bool UIElement::ClassListContains(const std::string& c) const { return std::find(_classes.begin(), _classes.end(), c) != _classes.end(); }

void UIElement::Insert(std::size_t index, std::unique_ptr<UIElement> child) {
    if (!child) return;
    child->_parent = this;
    // An index past the end appends: with three children, index 10 becomes 3.
    _children.insert(_children.begin() + std::ptrdiff_t(std::min(index, _children.size())), std::move(child));
}

std::unique_ptr<UIElement> UIElement::Remove(UIElement& child) {
    auto it = std::find_if(_children.begin(), _children.end(), [&](const auto& c) { return c.get() == &child; });
    if (it == _children.end()) return nullptr;
    // Ownership moves out before the erase, which would otherwise destroy the child.
    std::unique_ptr<UIElement> out = std::move(*it);
    _children.erase(it);
    out->_parent = nullptr;
    return out;
}

// Destroys the children, so references to them from Add, Q or Query end here; Remove is the way to
// keep one alive.
void UIElement::Clear() { _children.clear(); }

bool UIElement::EnabledInHierarchy() const {
    for (const UIElement* e = this; e; e = e->_parent)
        if (!e->_enabled) return false;
    return true;
}

Style UIElement::ResolvedStyle() const {
    std::vector<const UIElement*> chain;
    // Collected from this element up to the root, then read backwards so that outer sheets apply
    // first and nearer ones override them. Only this element's own classes are matched; an
    // ancestor lends its sheets, not its classes.
    for (const UIElement* e = this; e; e = e->_parent) chain.push_back(e);
    Style out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& ref : (*it)->_styleSheets)
            if (const StyleSheet* sheet = ref.Get())
                for (const StyleRule& rule : sheet->Rules())
                    if (ClassListContains(rule.className)) out.Apply(rule.style);
    return out;
}

bool UIElement::IsDisplayed() const {
    for (const UIElement* e = this; e; e = e->_parent) {
        if (!e->_visible) return false;
        // Each ancestor is resolved by itself, because a "hidden" class on a parent does not
        // appear in the child's own style.
        const Style s = e->ResolvedStyle();
        if (s.display && !*s.display) return false;
    }
    return true;
}

double UIElement::NowMilliseconds() { return Time::UnscaledTimeSinceStart() * 1000.0; }

namespace {
ImVec4 ToImGui(const Color& c) { return ImVec4(c.r, c.g, c.b, c.a); }
}  // namespace

void UIElement::Draw() {
    if (!_visible) return;
    const Style style = ResolvedStyle();
    if (style.display && !*style.display) return;
    // The element's address keeps ImGui ids apart when two widgets have the same caption.
    ImGui::PushID(this);
    // Counts the pushes so the pop matches: a text colour adds one and a background two, so both
    // together pop three.
    int colours = 0;
    if (style.color) {
        ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(*style.color));
        ++colours;
    }
    if (style.backgroundColor) {
        ImGui::PushStyleColor(ImGuiCol_Button, ToImGui(*style.backgroundColor));
        ImGui::PushStyleColor(ImGuiCol_FrameBg, ToImGui(*style.backgroundColor));
        colours += 2;
    }
    // Read once, because a callback run inside DrawSelf may flip _enabled, and BeginDisabled and
    // EndDisabled must stay paired. An ancestor's disabled scope is still open here, so the own
    // switch is enough.
    const bool disabled = !_enabled;
    if (disabled) ImGui::BeginDisabled();
    DrawSelf(style);
    if (disabled) ImGui::EndDisabled();
    ImGui::PopStyleColor(colours);
    ImGui::PopID();
}

void UIElement::DrawSelf(const Style& style) { DrawChildren(style); }

void UIElement::DrawChildren(const Style& style) {
    const bool row = style.flexDirection && *style.flexDirection == FlexDirection::Row;
    const float border = style.borderWidth.value_or(0.0f);
    // The group makes the children one item, whose rectangle the border below reads.
    ImGui::BeginGroup();
    if (style.padding) ImGui::Dummy(ImVec2(*style.padding, *style.padding));
    bool first = true;
    for (auto& child : _children) {
        // Skipped before SameLine, so a hidden child neither takes a place in the row nor counts
        // as the first.
        if (!child->IsDisplayed()) continue;
        if (row && !first) ImGui::SameLine();
        child->Draw();
        first = false;
    }
    ImGui::EndGroup();
    // Has to follow EndGroup directly, since the item rectangle is that of the last item. Both a
    // positive width and a colour are needed for a border.
    if (border > 0.0f && style.borderColor)
        ImGui::GetWindowDrawList()->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                                            ImGui::ColorConvertFloat4ToU32(ToImGui(*style.borderColor)), 3.0f, 0, border);
}

}  // namespace tether
