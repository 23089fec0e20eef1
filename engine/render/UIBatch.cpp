/*
 * Turns shapes into one flat vertex array plus a list of runs that cut it into draws. A shape
 * first gets its run from RunFor and raises that run's count, then appends the same number of
 * vertices, so the runs follow one another without gaps. A shape with no alpha returns before
 * touching either list. Draw order is call order, because a new shape may join only the last run.
 */
#include "engine/render/UIBatch.h"

#include <algorithm>
#include <cmath>

namespace tether {

namespace {

void Pack(Color c, std::uint8_t out[4]) {
    const float v[4] = {c.r, c.g, c.b, c.a};
    // Clamped before scaling, so a component of 1.2 packs as 255 instead of wrapping; 0.5 gives
    // 127.5, which rounds to 128.
    for (int i = 0; i < 4; ++i) out[i] = std::uint8_t(std::lround(std::clamp(v[i], 0.0f, 1.0f) * 255.0f));
}

UIVertex Proto(Color c, UIFill fill) {
    UIVertex v{};
    Pack(c, v.color);
    v.fill = float(int(fill));
    return v;
}

}  // namespace

void UIBatch::Clear() {
    _vertices.clear();
    _runs.clear();
}

UIBatch::Run& UIBatch::RunFor(DistanceFieldAtlas* atlas, Texture* texture) {
    if (!_runs.empty()) {
        Run& last = _runs.back();
        const bool atlasFits = !atlas || !last.atlas || last.atlas == atlas;
        const bool textureFits = !texture || !last.texture || last.texture == texture;
        if (atlasFits && textureFits) {
            // A run lacking an atlas or texture adopts the first one it meets: a solid, text on
            // atlas A and an icon on texture T share one run, then text on atlas B opens the next.
            if (atlas) last.atlas = atlas;
            if (texture) last.texture = texture;
            return last;
        }
    }
    // `first` is the vertex count before the shape is added, so RunFor has to be called before the
    // vertices are pushed.
    _runs.push_back(Run{atlas, texture, std::uint32_t(_vertices.size()), 0});
    return _runs.back();
}

void UIBatch::PushQuad(const Rect& r, const Rect& uv, const UIVertex& proto) {
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    const float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.width, v1 = uv.y + uv.height;
    const float corners[6][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1},
                                 {x0, y0, u0, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
    for (const auto& k : corners) {
        UIVertex v = proto;
        v.x = k[0];
        v.y = k[1];
        v.u = k[2];
        v.v = k[3];
        _vertices.push_back(v);
    }
}

void UIBatch::Solid(const Rect& r, Color c) {
    if (c.a <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return;
    RunFor(nullptr, nullptr).count += 6;
    PushQuad(r, Rect{}, Proto(c, UIFill::Solid));
}

void UIBatch::Textured(const Rect& r, Texture* texture, const Rect& uv, Color c) {
    if (c.a <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return;
    RunFor(nullptr, texture).count += 6;
    PushQuad(r, uv, Proto(c, UIFill::Texture));
}

void UIBatch::DistanceField(const Rect& r, DistanceFieldAtlas& atlas, const Rect& uv, Color c, float dilate, float softness) {
    if (c.a <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return;
    UIVertex v = Proto(c, UIFill::DistanceField);
    v.dilate = dilate;
    // A negative softness would shrink the shader's divisor 1 + softness, which reaches zero at
    // -1.
    v.softness = std::max(softness, 0.0f);
    RunFor(&atlas, nullptr).count += 6;
    PushQuad(r, uv, v);
}

void UIBatch::SolidTriangle(Vector2 a, Vector2 b, Vector2 c, Color color) {
    if (color.a <= 0.0f) return;
    RunFor(nullptr, nullptr).count += 3;
    UIVertex v = Proto(color, UIFill::Solid);
    for (Vector2 p : {a, b, c}) {
        v.x = p.x;
        v.y = p.y;
        _vertices.push_back(v);
    }
}

}  // namespace tether
