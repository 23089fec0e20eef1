#pragma once
// The canvas UI of one frame as triangles, in draw order, built on the CPU (no GL here) and
// drawn by UIBatchPass with one shader. Positions are screen pixels with the origin at the
// bottom left. Outlines and shadows are the same shapes drawn grown, blurred or moved, before
// the shapes themselves. A run of triangles shares one distance-field atlas and one plain texture; solid
// shapes fit any run, so a frame of panels, icons and text is a handful of draws.
//
// Clear keeps the capacity: once warm, building a frame allocates nothing.
#include <cstdint>
#include <vector>

#include "engine/core/Application.h"
#include "engine/math/Color.h"

namespace tether {

class DistanceFieldAtlas;
class Texture;

// How a triangle's pixels get their coverage.
enum class UIFill : std::uint8_t { Solid, DistanceField, Texture };

struct UIVertex {
    float x, y, u, v;
    std::uint8_t color[4];
    // Edge softness and dilation in pixels, and the UIFill.
    float softness, dilate, fill;
};

class UIBatch {
public:
    // One draw: `count` vertices from `first`, with these textures bound (null: not needed).
    struct Run {
        DistanceFieldAtlas* atlas = nullptr;
        Texture* texture = nullptr;
        std::uint32_t first = 0, count = 0;
    };

    void Clear();

    // An axis-aligned quad; `uv` is the part of the texture shown (origin bottom left).
    void Solid(const Rect& r, Color c);
    void Textured(const Rect& r, Texture* texture, const Rect& uv, Color c);
    // A distance-field quad of `atlas`: its shape grown by `dilate` pixels (an outline drawn
    // under the shape, a shadow's extent) and its edge blurred over `softness` more pixels.
    void DistanceField(const Rect& r, DistanceFieldAtlas& atlas, const Rect& uv, Color c, float dilate = 0.0f, float softness = 0.0f);
    // A solid triangle (radial fills).
    void SolidTriangle(Vector2 a, Vector2 b, Vector2 c, Color color);

    const std::vector<UIVertex>& Vertices() const { return _vertices; }
    const std::vector<Run>& Runs() const { return _runs; }

private:
    Run& RunFor(DistanceFieldAtlas* atlas, Texture* texture);
    void PushQuad(const Rect& r, const Rect& uv, const UIVertex& proto);

    std::vector<UIVertex> _vertices;
    std::vector<Run> _runs;
};

}  // namespace tether
