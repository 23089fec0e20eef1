#pragma once
// One texture of the UI's distance fields and its table: the UI font's glyphs and the icons,
// as tools/GenerateUIAtlas.cpp writes them (content/ui/UIAtlas.png and .json). Each texel holds
// a signed distance to a shape's edge: 0.5 on the edge, above inside, `Spread` texels away
// saturating at 0 or 1; so a shape drawn from it stays sharp at any size.
//
// The atlases the UI draws with are installed when the "SDFAtlas" settings asset loads, and
// stay for the process, as loaded content does (the asset database loads a settings file once,
// however many engines boot). Loading reads the table only; the texels are read on first use,
// by the UI's GL pass, so a headless run never decodes the image.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Application.h"

namespace tether {

// A glyph: its quad relative to the pen on the baseline, in atlas texels (the font's pixels at
// PixelSize()), y up. Space and other blank glyphs have an advance and no quad.
struct AtlasGlyph {
    float advance = 0.0f;
    float left = 0.0f, top = 0.0f;  // the quad's top-left corner from the pen
    float width = 0.0f, height = 0.0f;
    Rect uv;  // 0..1, origin at the bottom left
};

// An icon: its quad in texels and, for nine-slice shapes, the border kept unstretched.
struct AtlasImage {
    float width = 0.0f, height = 0.0f;
    float border = 0.0f;
    Rect uv;
};

class DistanceFieldAtlas {
public:
    // Reads a table (a content path). False, logged with the file and the field, when it is
    // missing or malformed; the atlas is then empty.
    bool Load(std::string_view tablePath);

    const std::string& TablePath() const { return _tablePath; }
    // Different for every Load in the process: what GPU copies of the texels are keyed by.
    std::uint64_t Serial() const { return _serial; }
    // Null when the atlas has no such glyph or image.
    const AtlasGlyph* FindGlyph(char32_t code) const;
    const AtlasImage* FindImage(std::string_view name) const;
    // Extra advance between a pair of glyphs, in texels (0 for most pairs).
    float Kerning(char32_t left, char32_t right) const;

    // Texels a distance of 1 (from edge to saturation) spans.
    float Spread() const { return _spread; }
    // The font's em in texels, and its ascender and descender (negative) above the baseline.
    float PixelSize() const { return _pixelSize; }
    float Ascender() const { return _ascender; }
    float Descender() const { return _descender; }
    int Width() const { return _width; }
    int Height() const { return _height; }

    // One byte a texel, rows bottom to top. Read from the image on the first call; empty
    // (logged) when it cannot be read or is not the table's size.
    const std::vector<std::uint8_t>& Texels();

    // The atlases the UI draws with, in lookup order.
    static void Install(std::vector<std::unique_ptr<DistanceFieldAtlas>> atlases);
    static const std::vector<std::unique_ptr<DistanceFieldAtlas>>& Installed();
    // The first installed atlas with this glyph or image, and the entry; null when none has it.
    static DistanceFieldAtlas* FindGlyphAtlas(char32_t code, const AtlasGlyph*& glyph);
    static DistanceFieldAtlas* FindImageAtlas(std::string_view name, const AtlasImage*& image);

    // Decodes the UTF-8 code point at `at` and moves past it; U+FFFD for a broken sequence.
    static char32_t NextCodePoint(std::string_view text, std::size_t& at);

private:
    std::string _tablePath, _texturePath, _textureFile;  // the file: resolved when the table loads
    int _width = 0, _height = 0;
    float _spread = 1.0f, _pixelSize = 1.0f, _ascender = 0.0f, _descender = 0.0f;
    AtlasGlyph _ascii[128];
    bool _hasAscii[128] = {};
    std::unordered_map<char32_t, AtlasGlyph> _glyphs;  // beyond ASCII
    std::unordered_map<std::string, AtlasImage> _images;
    std::unordered_map<std::uint64_t, float> _kerning;
    std::vector<std::uint8_t> _texels;
    bool _texelsTried = false;
    std::uint64_t _serial = 0;
};

}  // namespace tether
