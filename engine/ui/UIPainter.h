#pragma once
// Draws UI shapes into a Dear ImGui draw list. Takes screen pixels with the origin at the
// bottom left (as the UI measures them) and flips them to the draw list's top-left origin.
#include <string_view>

#include "engine/core/Application.h"
#include "engine/math/Color.h"

struct ImDrawList;
struct ImFont;

namespace tether {

class Texture;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class UIPainter {
public:
    UIPainter(ImDrawList* list, ImFont* font, float screenHeight) : _list(list), _font(font), _height(screenHeight) {}

    void FillRect(const Rect& r, Color c);
    // A textured rectangle; uv is the part of the texture shown (0..1, origin bottom left).
    void Image(const Rect& r, Texture* texture, const Rect& uv, Color c);
    // A pie slice from the top clockwise, `amount` of a full turn (radial fills).
    void RadialFill(const Rect& r, float amount, Color c);
    // Text of `size` pixels placed inside r by `anchor`; wraps at r's width when `wrap`.
    void Text(const Rect& r, std::string_view text, float size, Color c, TextAnchor anchor, bool wrap);

private:
    ImDrawList* _list;
    ImFont* _font;
    float _height;
};

}  // namespace tether
