#pragma once
// A labelled choice among texts; ValueChanged carries the selected index on every change.
// PointerDown runs before the list opens, so an owner can refresh the choices first.
#include "engine/ui/UIElement.h"

namespace tether {

class UIDropdown : public UIElement {
public:
    explicit UIDropdown(std::string label = "", std::vector<std::string> choices = {}, int index = 0);
    const std::string& Label() const { return _label; }
    const std::vector<std::string>& Choices() const { return _choices; }
    // Keeps the index when it is still in range, else clamps it.
    void SetChoices(std::vector<std::string> choices);
    int Index() const { return _index; }
    // Ignored for an index outside the choices.
    void SetIndex(int index);
    // The selected text, empty when there is none.
    std::string Value() const;
    CallbackSink<int>& ValueChanged() { return _valueChanged; }

protected:
    void DrawSelf(const Style& style) override;

private:
    std::string _label;
    std::vector<std::string> _choices;
    int _index;
    CallbackList<int> _valueChanged;
    bool _wasOpen = false;
};

}  // namespace tether
