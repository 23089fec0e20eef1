#pragma once
// A line of text in the element tree.
#include "engine/ui/UIElement.h"

namespace tether {

class UILabel : public UIElement {
public:
    explicit UILabel(std::string text = "", std::string name = "");
    const std::string& Text() const { return _text; }
    void SetText(std::string t) { _text = std::move(t); }

protected:
    void DrawSelf(const Style& style) override;

private:
    std::string _text;
};

}  // namespace tether
