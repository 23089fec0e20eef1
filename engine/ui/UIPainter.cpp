#include "engine/ui/UIPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "engine/render/Display.h"

namespace tether {

namespace {
ImU32 Pack(Color c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                                                 std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f)));
}
}  // namespace

void UIPainter::FillRect(const Rect& r, Color c) {
    if (c.a <= 0.0f) return;
    _list->AddRectFilled(ImVec2(r.x, _height - (r.y + r.height)), ImVec2(r.x + r.width, _height - r.y), Pack(c));
}

void UIPainter::Image(const Rect& r, Texture* texture, const Rect& uv, Color c) {
    if (c.a <= 0.0f) return;
    void* handle = Display::UITexture(texture);
    if (!handle) return FillRect(r, c);
    // Texture rows run bottom-up, like our y.
    _list->AddImage(handle, ImVec2(r.x, _height - (r.y + r.height)), ImVec2(r.x + r.width, _height - r.y),
                    ImVec2(uv.x, uv.y + uv.height), ImVec2(uv.x + uv.width, uv.y), Pack(c));
}

void UIPainter::RadialFill(const Rect& r, float amount, Color c) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (c.a <= 0.0f || amount <= 0.0f) return;
    const ImVec2 centre(r.x + r.width * 0.5f, _height - (r.y + r.height * 0.5f));
    const float rx = r.width * 0.5f, ry = r.height * 0.5f;
    const int steps = std::max(2, int(64.0f * amount));
    _list->PathLineTo(centre);
    for (int i = 0; i <= steps; ++i) {
        // From the top, clockwise on screen.
        const float a = -std::numbers::pi_v<float> * 0.5f + 2.0f * std::numbers::pi_v<float> * amount * float(i) / float(steps);
        _list->PathLineTo(ImVec2(centre.x + std::cos(a) * rx, centre.y + std::sin(a) * ry));
    }
    _list->PathFillConvex(Pack(c));
}

void UIPainter::Text(const Rect& r, std::string_view text, float size, Color c, TextAnchor anchor, bool wrap) {
    if (!_font || text.empty() || c.a <= 0.0f) return;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    const float wrapWidth = wrap ? std::max(r.width, 1.0f) : 0.0f;
    const ImVec2 extent = _font->CalcTextSizeA(size, FLT_MAX, wrapWidth, begin, end);
    const int col = int(anchor) % 3, row = int(anchor) / 3;
    const float x = r.x + (col == 0 ? 0.0f : col == 1 ? (r.width - extent.x) * 0.5f : r.width - extent.x);
    const float top = _height - (r.y + r.height);
    const float y = top + (row == 0 ? 0.0f : row == 1 ? (r.height - extent.y) * 0.5f : r.height - extent.y);
    _list->AddText(_font, size, ImVec2(std::floor(x), std::floor(y)), Pack(c), begin, end, wrapWidth);
}

}  // namespace tether
