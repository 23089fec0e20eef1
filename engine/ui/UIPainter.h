#pragma once
// Turns UI shapes into the frame's UIBatch: solid and textured rectangles, radial fills,
// distance-field images and text laid out from the atlas's glyphs. Takes screen pixels with
// the origin at the bottom left, as the UI measures them. No GL here: the batch is drawn later.
#include <string_view>

#include "engine/core/Application.h"
#include "engine/math/Color.h"
#include "engine/ui/SDFStyle.h"

namespace tether {

class Texture;
class UIBatch;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class UIPainter {
public:
    explicit UIPainter(UIBatch& batch) : _batch(batch) {}

    void FillRect(const Rect& r, Color c);
    // A textured rectangle; uv is the part of the texture shown (0..1, origin bottom left).
    void Image(const Rect& r, Texture* texture, const Rect& uv, Color c);
    // A pie slice from the top clockwise, `amount` of a full turn (radial fills).
    void RadialFill(const Rect& r, float amount, Color c);
    // The atlas image `name` stretched over r; a nine-slice image keeps its corners, one atlas
    // texel to `pixelsPerTexel` pixels. False when no installed atlas has the image.
    bool DistanceFieldImage(const Rect& r, std::string_view name, float pixelsPerTexel, Color c, const SDFStyle& style);
    // Text whose lines are `size` pixels apart, placed inside r by `anchor`, each line aligned
    // on its own; wraps between words at r's width when `wrap`. `style` is in pixels.
    void Text(const Rect& r, std::string_view text, float size, Color c, TextAnchor anchor, bool wrap, const SDFStyle& style = {});

    // The width in pixels of one unwrapped line of text at `size`.
    static float MeasureLine(std::string_view text, float size);

private:
    UIBatch& _batch;
};

}  // namespace tether
