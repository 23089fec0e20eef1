#pragma once
// A titled section whose content can be folded away.
#include "engine/ui/UIElement.h"

namespace tether {

class UIFoldout : public UIElement {
public:
    explicit UIFoldout(std::string text = "", bool open = true, std::string name = "");
    const std::string& Text() const { return _text; }
    void SetText(std::string t) { _text = std::move(t); }
    bool Open() const { return _open; }
    void SetOpen(bool o) { _open = o; }

protected:
    void DrawSelf(const Style& style) override;

private:
    std::string _text;
    bool _open;
};

}  // namespace tether
