#pragma once
// A text label drawn from the UI font's distance-field glyphs (DejaVu Sans), sharp at any
// size, with an optional outline and shadow. Labels let the pointer through by default
// (RaycastTarget false), so a button's caption never hides the button.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/SDFStyle.h"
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
    // Outline and shadow, in canvas units.
    const SDFStyle& Style() const { return _style; }
    void SetStyle(const SDFStyle& s) { _style = s; }

    void Draw(UIPainter& painter, float alpha) override;

private:
    std::string _text;
    float _fontSize = 32.0f;
    TextAnchor _alignment = TextAnchor::MiddleCenter;
    bool _wrap = true;
    SDFStyle _style;
};

}  // namespace tether
