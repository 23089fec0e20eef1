#pragma once
// A labelled on/off switch; ValueChanged carries the new value on every change.
#include "engine/ui/UIElement.h"

namespace tether {

class UIToggle : public UIElement {
public:
    explicit UIToggle(std::string label = "", bool value = false);
    const std::string& Label() const { return _label; }
    bool Value() const { return _value; }
    void SetValue(bool v);
    void SetValueWithoutNotify(bool v) { _value = v; }
    CallbackSink<bool>& ValueChanged() { return _valueChanged; }

protected:
    void DrawSelf(const Style& style) override;

private:
    std::string _label;
    bool _value;
    CallbackList<bool> _valueChanged;
};

}  // namespace tether
