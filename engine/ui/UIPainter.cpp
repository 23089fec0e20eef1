#include "engine/ui/UIPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/render/DistanceFieldAtlas.h"
#include "engine/render/UIBatch.h"

namespace tether {

namespace {

// Shadows first, then outlines, then the shapes: a neighbour's outline or shadow never covers
// a shape drawn before it.
enum class Layer { Shadow, Outline, Body };

struct LayerPaint {
    Color color;
    Vector2 offset;
    float dilate, softness;
};

// What one layer of a styled shape draws; false when the style leaves the layer out.
bool Paint(Layer layer, Color c, const SDFStyle& style, LayerPaint& out) {
    switch (layer) {
        case Layer::Shadow:
            out = {style.shadowColor, style.shadowOffset, style.HasOutline() ? style.outlineWidth : 0.0f, style.shadowSoftness};
            return style.HasShadow();
        case Layer::Outline:
            out = {style.outlineColor, {0, 0}, style.outlineWidth, 0.0f};
            return style.HasOutline();
        case Layer::Body:
            out = {c, {0, 0}, 0.0f, 0.0f};
            return c.a > 0.0f;
    }
    return false;
}

constexpr Layer kLayers[] = {Layer::Shadow, Layer::Outline, Layer::Body};

const AtlasGlyph* GlyphOf(char32_t code, DistanceFieldAtlas*& atlas) {
    const AtlasGlyph* glyph = nullptr;
    atlas = DistanceFieldAtlas::FindGlyphAtlas(code, glyph);
    if (!atlas) atlas = DistanceFieldAtlas::FindGlyphAtlas(U'?', glyph);  // a missing glyph shows as "?"
    return glyph;
}

// The font's line (ascender to descender) in texels; lines are `size` pixels apart.
float LineTexels() {
    const auto& atlases = DistanceFieldAtlas::Installed();
    if (atlases.empty()) return 0.0f;
    return atlases.front()->Ascender() - atlases.front()->Descender();
}

struct Line {
    std::size_t begin, end;
    float width;
};

// Pixels the text from `begin` to `end` spans at `scale` pixels a texel, kerning included.
float Measure(std::string_view text, std::size_t begin, std::size_t end, float scale) {
    float pen = 0.0f;
    char32_t previous = 0;
    for (std::size_t i = begin; i < end;) {
        const char32_t code = DistanceFieldAtlas::NextCodePoint(text, i);
        DistanceFieldAtlas* atlas = nullptr;
        const AtlasGlyph* glyph = GlyphOf(code, atlas);
        if (!glyph) continue;
        if (previous) pen += atlas->Kerning(previous, code) * scale;
        pen += glyph->advance * scale;
        previous = code;
    }
    return pen;
}

std::size_t TrimEnd(std::string_view text, std::size_t begin, std::size_t end) {
    while (end > begin && text[end - 1] == ' ') --end;
    return end;
}

// Breaks at newlines and, when wrapping, before a word that would cross `wrapWidth`; a word
// longer than a line breaks where it crosses. Trailing spaces do not count to a line's width.
void BreakLines(std::string_view text, float scale, float wrapWidth, std::vector<Line>& lines) {
    lines.clear();
    std::size_t lineBegin = 0, wordBegin = 0;
    float pen = 0.0f;
    char32_t previous = 0;
    auto push = [&](std::size_t end) {
        end = TrimEnd(text, lineBegin, end);
        lines.push_back(Line{lineBegin, end, Measure(text, lineBegin, end, scale)});
    };
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        const char32_t code = DistanceFieldAtlas::NextCodePoint(text, i);
        if (code == U'\n') {
            push(at);
            lineBegin = wordBegin = i;
            pen = 0.0f;
            previous = 0;
            continue;
        }
        DistanceFieldAtlas* atlas = nullptr;
        const AtlasGlyph* glyph = GlyphOf(code, atlas);
        if (!glyph) continue;
        const float advance = glyph->advance * scale + (previous ? atlas->Kerning(previous, code) * scale : 0.0f);
        if (code == U' ') {
            wordBegin = i;
        } else if (wrapWidth > 0.0f && pen + advance > wrapWidth && at > lineBegin) {
            const std::size_t breakAt = wordBegin > lineBegin ? wordBegin : at;
            push(breakAt);
            lineBegin = breakAt;
            wordBegin = breakAt;
            pen = Measure(text, lineBegin, at, scale);
        }
        pen += advance;
        previous = code;
    }
    push(text.size());
}

}  // namespace

void UIPainter::FillRect(const Rect& r, Color c) { _batch.Solid(r, c); }

void UIPainter::Image(const Rect& r, Texture* texture, const Rect& uv, Color c) { _batch.Textured(r, texture, uv, c); }

void UIPainter::RadialFill(const Rect& r, float amount, Color c) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (c.a <= 0.0f || amount <= 0.0f) return;
    const Vector2 centre = r.Center();
    const float rx = r.width * 0.5f, ry = r.height * 0.5f;
    const int steps = std::max(2, int(64.0f * amount));
    auto at = [&](int i) {
        // From the top, clockwise on screen (y up).
        const float a = std::numbers::pi_v<float> * 0.5f - 2.0f * std::numbers::pi_v<float> * amount * float(i) / float(steps);
        return Vector2(centre.x + std::cos(a) * rx, centre.y + std::sin(a) * ry);
    };
    for (int i = 0; i < steps; ++i) _batch.SolidTriangle(centre, at(i), at(i + 1), c);
}

bool UIPainter::DistanceFieldImage(const Rect& r, std::string_view name, float pixelsPerTexel, Color c, const SDFStyle& style) {
    const AtlasImage* image = nullptr;
    DistanceFieldAtlas* atlas = DistanceFieldAtlas::FindImageAtlas(name, image);
    if (!atlas) return false;
    // The shape without the field's margin fills r: the quad reaches out by the margin. A
    // nine-slice image scales its border and margin by pixelsPerTexel, another the whole image.
    const float margin = atlas->Spread();
    const bool nineSlice = image->border > 0.0f;
    const float ex = margin * (nineSlice ? pixelsPerTexel : r.width / std::max(image->width - 2.0f * margin, 1.0f));
    const float ey = margin * (nineSlice ? pixelsPerTexel : r.height / std::max(image->height - 2.0f * margin, 1.0f));
    const Rect q{r.x - ex, r.y - ey, r.width + 2.0f * ex, r.height + 2.0f * ey};
    // Columns and rows of the nine slices (one slice without a border), on screen and in uv.
    const float border = std::min({image->border * pixelsPerTexel, q.width * 0.5f, q.height * 0.5f});
    const int cuts = nineSlice ? 4 : 2;
    const float bu = image->border / image->width * image->uv.width, bv = image->border / image->height * image->uv.height;
    const float xs[4] = {q.x, q.x + border, q.x + q.width - border, q.x + q.width};
    const float ys[4] = {q.y, q.y + border, q.y + q.height - border, q.y + q.height};
    const Rect& uv = image->uv;
    const float us[4] = {uv.x, uv.x + bu, uv.x + uv.width - bu, uv.x + uv.width};
    const float vs[4] = {uv.y, uv.y + bv, uv.y + uv.height - bv, uv.y + uv.height};
    const int last = cuts == 4 ? 3 : 1;
    auto cut = [&](const float* a, int i) { return cuts == 4 ? a[i] : a[i * 3]; };
    for (Layer layer : kLayers) {
        LayerPaint paint;
        if (!Paint(layer, c, style, paint)) continue;
        for (int row = 0; row < last; ++row)
            for (int col = 0; col < last; ++col) {
                const Rect quad{cut(xs, col) + paint.offset.x, cut(ys, row) + paint.offset.y, cut(xs, col + 1) - cut(xs, col),
                                cut(ys, row + 1) - cut(ys, row)};
                const Rect quadUv{cut(us, col), cut(vs, row), cut(us, col + 1) - cut(us, col), cut(vs, row + 1) - cut(vs, row)};
                _batch.DistanceField(quad, *atlas, quadUv, paint.color, paint.dilate, paint.softness);
            }
    }
    return true;
}

void UIPainter::Text(const Rect& r, std::string_view text, float size, Color c, TextAnchor anchor, bool wrap, const SDFStyle& style) {
    const float lineTexels = LineTexels();
    if (text.empty() || size <= 0.0f || lineTexels <= 0.0f) return;
    const float scale = size / lineTexels;  // pixels a texel
    static std::vector<Line> lines;  // reused: laying out text allocates nothing in steady state
    BreakLines(text, scale, wrap ? std::max(r.width, 1.0f) : 0.0f, lines);

    const int col = int(anchor) % 3, row = int(anchor) / 3;
    const float blockHeight = size * float(lines.size());
    const float top = r.y + r.height;
    const float blockTop = row == 0 ? top : row == 1 ? top - (r.height - blockHeight) * 0.5f : r.y + blockHeight;
    const float ascender = DistanceFieldAtlas::Installed().front()->Ascender() * scale;
    for (Layer layer : kLayers) {
        LayerPaint paint;
        if (!Paint(layer, c, style, paint)) continue;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const Line& line = lines[k];
            // Whole pixels for the pen's start and the baseline: stems land where they would
            // at the same size anywhere else on the screen.
            const float x0 = col == 0 ? r.x : col == 1 ? r.x + (r.width - line.width) * 0.5f : r.x + r.width - line.width;
            float pen = std::round(x0) + paint.offset.x;
            const float baseline = std::round(blockTop - size * float(k) - ascender) + paint.offset.y;
            char32_t previous = 0;
            for (std::size_t i = line.begin; i < line.end;) {
                const char32_t code = DistanceFieldAtlas::NextCodePoint(text, i);
                DistanceFieldAtlas* atlas = nullptr;
                const AtlasGlyph* glyph = GlyphOf(code, atlas);
                if (!glyph) continue;
                if (previous) pen += atlas->Kerning(previous, code) * scale;
                if (glyph->width > 0.0f) {
                    const Rect quad{pen + glyph->left * scale, baseline + (glyph->top - glyph->height) * scale, glyph->width * scale,
                                    glyph->height * scale};
                    _batch.DistanceField(quad, *atlas, glyph->uv, paint.color, paint.dilate, paint.softness);
                }
                pen += glyph->advance * scale;
                previous = code;
            }
        }
    }
}

float UIPainter::MeasureLine(std::string_view text, float size) {
    const float lineTexels = LineTexels();
    return lineTexels > 0.0f ? Measure(text, 0, text.size(), size / lineTexels) : 0.0f;
}

}  // namespace tether
