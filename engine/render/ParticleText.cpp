/*
 * Turns a string into emitter particles: SetText measures the line, draws its glyphs into a
 * one-channel bitmap with stb_truetype, and replaces the live particles of the ParticleSystem on
 * the same object with one per sufficiently covered pixel. Parsed fonts are shared through a cache
 * keyed by path, which the engine reset empties. Awake sends an authored text down the same route.
 */
#include "engine/render/ParticleText.h"

#include "engine/reflect/Serializer.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "engine/core/EngineLifetime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

namespace tether {

TETHER_REGISTER(ParticleText) {
    type.Field("text", &ParticleText::_text);
    type.Field("fontFile", &ParticleText::_fontFile);
    type.Field("height", &ParticleText::_height);
    type.Field("resolution", &ParticleText::_resolution);
}

namespace {

// `info` keeps a pointer into the bytes of `data`, so `data` must stay unchanged for as long as
// the font is used.
struct Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    bool ok = false;
};

std::map<std::string, Font>& FontCache() {
    static std::map<std::string, Font> cache;
    return cache;
}

// Read again by the next engine: a font file may have changed between runs.
TETHER_ENGINE_RESET(ParticleTextFonts) { FontCache().clear(); }

const Font& LoadFont(const std::string& path) {
    // A font that failed stays cached with `ok` false, so a bad path is read and logged once, not
    // at every text. Map nodes do not move, so the returned reference survives later insertions.
    auto [it, inserted] = FontCache().try_emplace(path);
    Font& f = it->second;
    if (inserted) {
        std::ifstream in(path, std::ios::binary);
        f.data.assign(std::istreambuf_iterator<char>(in), {});
        f.ok = !f.data.empty() && stbtt_InitFont(&f.info, f.data.data(), stbtt_GetFontOffsetForIndex(f.data.data(), 0)) != 0;
        if (!f.ok) Log::Error(path + ": cannot read the font for particle text");
    }
    return f;
}

}  // namespace

void ParticleText::Awake() {
    if (!_text.empty()) SetText(_text);
}

ParticleSystem* ParticleText::System() const { return GetGameObject().GetComponent<ParticleSystem>(); }

void ParticleText::SetText(const std::string& text) {
    _text = text;
    ParticleSystem* system = System();
    if (!system) {
        Log::Error("ParticleText needs a ParticleSystem on the same object", this);
        return;
    }
    const Font& font = LoadFont(_fontFile);
    if (!font.ok) return;

    // Rasterise the line at `_resolution` pixels of height: one pixel = one particle cell.
    const int px = std::max(4, _resolution);
    const float scale = stbtt_ScaleForPixelHeight(&font.info, float(px));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font.info, &ascent, &descent, &gap);
    const int baseline = int(float(ascent) * scale);
    int width = 0;
    // Each advance is rounded exactly as for the pen below, so the pen ends at `width`.
    for (unsigned char c : text) {
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&font.info, c, &advance, &lsb);
        width += int(float(advance) * scale + 0.5f);
    }
    const int height = px;
    // Kept between texts, so that a word changed on every kill costs no allocation once the
    // longest has been shown.
    std::vector<unsigned char>& bitmap = _bitmap;
    // An empty text has width 0: one column is still allocated, no particle results, and the
    // emitter ends up empty.
    bitmap.assign(std::size_t(std::max(width, 1) * height), 0);
    int penX = 0;
    for (unsigned char c : text) {
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&font.info, c, &advance, &lsb);
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBox(&font.info, c, scale, scale, &x0, &y0, &x1, &y1);
        const int gx = penX + x0, gy = baseline + y0;
        const int gw = x1 - x0, gh = y1 - y0;
        // stb gets only a start address and a stride, so a glyph whose box leaves the bitmap is
        // skipped whole. A space has an empty box and just moves the pen.
        if (gw > 0 && gh > 0 && gx >= 0 && gy >= 0 && gx + gw <= width && gy + gh <= height)
            stbtt_MakeCodepointBitmap(&font.info, &bitmap[std::size_t(gy * width + gx)], gw, gh, width, scale, scale, c);
        penX += int(float(advance) * scale + 0.5f);
    }

    // With height 1 and 16 pixels a cell is 0.0625, so row 0 lies at (8 - 0 - 0.5) * 0.0625 =
    // 0.46875 and row 15 at -0.46875.
    const float cell = _height / float(px);
    std::vector<Particle>& particles = _glyphParticles;
    particles.clear();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Coverage runs from 0 to 255, so a pixel needs about half coverage to become a
            // particle.
            if (bitmap[std::size_t(y * width + x)] < 128) continue;
            Particle p;
            // Bitmap rows run downward; local +Y is up.
            p.position = Vector3((float(x) + 0.5f - float(width) * 0.5f) * cell, (float(height) * 0.5f - float(y) - 0.5f) * cell, 0.0f);
            if (system->simulationSpace == ParticleSimulationSpace::World) p.position = GetTransform().TransformPoint(p.position);
            p.startSize = cell * 1.2f;
            p.startColor = system->startColor;
            p.startLifetime = p.remainingLifetime = std::max(system->startLifetime, 1e-3f);
            particles.push_back(p);
        }
    // SetParticles takes at most maxParticles, so the limit has to grow first or a long text would
    // lose cells.
    if (int(particles.size()) > system->maxParticles) system->maxParticles = int(particles.size());
    system->SetParticles(particles.data(), int(particles.size()));
}

}  // namespace tether
