#pragma once
// A text label drawn with the UI font (DejaVu Sans). Labels let the pointer through by
// default (RaycastTarget false), so a button's caption never hides the button.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/UIPainter.h"

namespace tether {

class Text final : public Graphic {
    TETHER_TYPE(Text, Graphic)

public:
    Text();

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    // Height of a line in canvas units.
    float FontSize() const { return _fontSize; }
    void SetFontSize(float s) { _fontSize = s; }
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a) { _alignment = a; }
    bool Wrap() const { return _wrap; }
    void SetWrap(bool w) { _wrap = w; }

    void Draw(UIPainter& painter, float alpha) override;

private:
    std::string _text;
    float _fontSize = 32.0f;
    TextAnchor _alignment = TextAnchor::MiddleCenter;
    bool _wrap = true;
};

}  // namespace tether
