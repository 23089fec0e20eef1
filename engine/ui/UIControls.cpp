// The controls of the element tree: labels, buttons, repeat buttons, toggles, dropdowns,
// foldouts and list views.
#include <imgui.h>

#include <algorithm>

#include "engine/ui/UIButton.h"
#include "engine/ui/UIDropdown.h"
#include "engine/ui/UIFoldout.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIListView.h"
#include "engine/ui/UIToggle.h"

namespace tether {

UILabel::UILabel(std::string text, std::string name) : UIElement(std::move(name)), _text(std::move(text)) {}

void UILabel::DrawSelf(const Style& style) {
    ImGui::TextWrapped("%s", _text.c_str());
    DrawChildren(style);
}

UIButton::UIButton(std::string text, std::string name) : UIElement(std::move(name)), _text(std::move(text)) {}

void UIButton::Click() {
    if (EnabledInHierarchy()) _clicked.Invoke();
}

void UIButton::DrawSelf(const Style& style) {
    const ImVec2 size(0.0f, style.minHeight.value_or(0.0f));
    if (ImGui::Button(_text.c_str(), size)) Click();
    if (ImGui::IsItemActivated()) _pointerDown.Invoke();
}

// The interval is held to at least 1 ms because SetHeld adds it until the deadline passes the
// clock; adding 0 would never end that loop.
UIRepeatButton::UIRepeatButton(std::string text, std::function<void()> action, long delayMs, long intervalMs)
    : UIButton(std::move(text)), _action(std::move(action)), _delayMs(std::max(0L, delayMs)), _intervalMs(std::max(1L, intervalMs)) {}

void UIRepeatButton::SetHeld(bool held, double nowMs) {
    // Letting go or being disabled drops the hold, so the next press waits the full delay again.
    if (!held || !EnabledInHierarchy()) {
        _held = false;
        return;
    }
    // A new press sets the first deadline. With delay 500, interval 100 and a press at 1000, that
    // is 1500; a call at 1720 then runs the action for 1500, 1600 and 1700 and leaves 1800 as the
    // next deadline. With no delay the action runs in this same call.
    if (!_held) {
        _held = true;
        _nextFire = nowMs + double(_delayMs);
        _pointerDown.Invoke();
    }
    // Catch up on every step the frame skipped, as a held key would.
    while (nowMs >= _nextFire) {
        if (_action) _action();
        _nextFire += double(_intervalMs);
    }
}

void UIRepeatButton::DrawSelf(const Style& style) {
    ImGui::Button(Text().c_str(), ImVec2(0.0f, style.minHeight.value_or(0.0f)));
    // IsItemActive asks about the last submitted item, so this must directly follow the Button
    // call.
    SetHeld(ImGui::IsItemActive(), NowMilliseconds());
}

UIToggle::UIToggle(std::string label, bool value) : _label(std::move(label)), _value(value) {}

void UIToggle::SetValue(bool v) {
    if (v == _value) return;
    _value = v;
    _valueChanged.Invoke(v);
}

void UIToggle::DrawSelf(const Style&) {
    // The checkbox edits a copy. If it wrote to _value itself, SetValue would find nothing changed
    // and skip the callback.
    bool v = _value;
    if (ImGui::Checkbox(_label.c_str(), &v)) SetValue(v);
}

UIDropdown::UIDropdown(std::string label, std::vector<std::string> choices, int index)
    : _label(std::move(label)), _choices(std::move(choices)), _index(index) {
    // Three choices and index 5 give 2; an empty list gives 0, which Value turns into an empty
    // string.
    _index = std::clamp(_index, 0, std::max(0, int(_choices.size()) - 1));
}

void UIDropdown::SetChoices(std::vector<std::string> choices) {
    _choices = std::move(choices);
    // ValueChanged is not raised here, even when the index now names another text.
    _index = std::clamp(_index, 0, std::max(0, int(_choices.size()) - 1));
}

void UIDropdown::SetIndex(int index) {
    if (index < 0 || index >= int(_choices.size()) || index == _index) return;
    _index = index;
    _valueChanged.Invoke(index);
}

std::string UIDropdown::Value() const { return _index < int(_choices.size()) ? _choices[std::size_t(_index)] : std::string(); }

void UIDropdown::DrawSelf(const Style&) {
    const std::string preview = Value();
    const bool open = ImGui::BeginCombo(_label.c_str(), preview.c_str());
    if (open && !_wasOpen) _pointerDown.Invoke();  // refresh the choices as the list opens
    _wasOpen = open;
    if (open) {
        for (int i = 0; i < int(_choices.size()); ++i)
            if (ImGui::Selectable(_choices[std::size_t(i)].c_str(), i == _index)) SetIndex(i);
        ImGui::EndCombo();
    }
}

UIFoldout::UIFoldout(std::string text, bool open, std::string name)
    : UIElement(std::move(name)), _text(std::move(text)), _open(open) {}

void UIFoldout::DrawSelf(const Style& style) {
    // The stored state goes to ImGui at every drawing, so SetOpen takes effect; a click flips what
    // the header returns, and that is stored back.
    ImGui::SetNextItemOpen(_open);
    _open = ImGui::CollapsingHeader(_text.c_str());
    if (_open) DrawChildren(style);
}

UIListView::UIListView(std::function<int()> itemCount, MakeItem makeItem, BindItem bindItem)
    : _itemCount(std::move(itemCount)), _makeItem(std::move(makeItem)), _bindItem(std::move(bindItem)) {}

void UIListView::ScrollToBottom() { _scrollTo = std::max(0, ItemCount() - 1); }

UIElement& UIListView::BoundItem(int index) {
    // Fills the pool up to the index: with two elements, index 4 builds items 2, 3 and 4. A
    // missing or null-returning maker gives a plain element, so no slot is null.
    while (int(_pool.size()) <= index) {
        auto item = _makeItem ? _makeItem() : nullptr;
        _pool.push_back(item ? std::move(item) : std::make_unique<UIElement>());
    }
    UIElement& e = *_pool[std::size_t(index)];
    if (_bindItem) _bindItem(e, index);
    return e;
}

void UIListView::DrawSelf(const Style&) {
    const int count = ItemCount();
    if (int(_pool.size()) > count) _pool.resize(std::size_t(count));  // the source shrank (cleared)
    ImGui::BeginChild("items", ImVec2(0.0f, _height), true);
    for (int i = 0; i < count; ++i) BoundItem(i).Draw();
    // Runs after the items because ImGui scrolls to the current layout position, here the end of
    // the list. Resetting the request leaves the user free to scroll afterwards.
    if (_scrollTo >= 0) {
        ImGui::SetScrollHereY(1.0f);
        _scrollTo = -1;
    }
    ImGui::EndChild();
}

}  // namespace tether
