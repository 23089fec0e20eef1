/*
 * Loads a distance-field atlas, its glyph metrics, kerning and named images, from a JSON table,
 * and its pixels from a separate image on first use. Load fills the lookup tables that the Find
 * methods and Kerning read; Texels decodes the image once and checks it against the table's size.
 * Install hands a set of atlases to a process-wide list, which the static lookups search in order.
 * Texture coordinates and texel rows both start at the bottom left, so the two flips here must
 * stay in step.
 */
#include "engine/render/DistanceFieldAtlas.h"

#include <stb_image.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"

namespace tether {

namespace {

std::vector<std::unique_ptr<DistanceFieldAtlas>>& InstalledAtlases() {
    static std::vector<std::unique_ptr<DistanceFieldAtlas>> atlases;
    return atlases;
}

// The left character fills the high 32 bits, so the pairs AV and VA get different keys.
std::uint64_t PairKey(char32_t left, char32_t right) { return (std::uint64_t(left) << 32) | std::uint64_t(right); }

// [x, y, width, height] in image pixels (rows top-down) to texture coordinates, origin bottom left.
Rect ToUv(const nlohmann::json& r, float width, float height) {
    // In a 100x200 image, [10, 20, 30, 40] gives x 0.1, y (200 - 20 - 40) / 200 = 0.7, width 0.3
    // and height 0.2.
    const float x = r.at(0).get<float>(), y = r.at(1).get<float>(), w = r.at(2).get<float>(), h = r.at(3).get<float>();
    return Rect{x / width, (height - y - h) / height, w / width, h / height};
}

}  // namespace

// Resets the whole object first, so nothing of an earlier table survives. A failed load leaves an
// empty atlas that still has its path and a new serial.
bool DistanceFieldAtlas::Load(std::string_view tablePath) {
    static std::uint64_t serials = 0;
    *this = DistanceFieldAtlas();
    _tablePath = tablePath;
    // Taken from a counter shared by all atlases, so each load gets a number of its own, even when
    // the same path is loaded again.
    _serial = ++serials;
    nlohmann::json table;
    std::string error;
    if (!AssetDatabase::Main().ReadDocument(tablePath, table, error)) {
        Log::Error(std::string(tablePath) + ": cannot read the atlas table (" + error + ")");
        return false;
    }
    // Follows the parsing, so the handler below can name the section that threw.
    const char* field = "texture";
    try {
        _texturePath = table.at("texture").get<std::string>();
        _textureFile = (AssetDatabase::Main().Root() / _texturePath).string();
        field = "width";
        _width = table.at("width").get<int>();
        field = "height";
        _height = table.at("height").get<int>();
        field = "spread";
        _spread = table.at("spread").get<float>();
        if (_width <= 0 || _height <= 0 || _spread <= 0.0f) throw std::out_of_range("not positive");
        field = "font";
        const nlohmann::json& font = table.at("font");
        _pixelSize = font.at("pixelSize").get<float>();
        _ascender = font.at("ascender").get<float>();
        _descender = font.at("descender").get<float>();
        const float w = float(_width), h = float(_height);
        field = "glyphs";
        for (const nlohmann::json& g : table.at("glyphs")) {
            const auto code = g.at("code").get<char32_t>();
            AtlasGlyph glyph;
            glyph.advance = g.at("advance").get<float>();
            // A glyph without a rect, such as a space, has nothing to draw and only moves the pen
            // by its advance.
            if (g.contains("rect")) {
                const nlohmann::json& r = g["rect"];
                glyph.width = r.at(2).get<float>();
                glyph.height = r.at(3).get<float>();
                glyph.left = g.at("offset").at(0).get<float>();
                glyph.top = g.at("offset").at(1).get<float>();
                glyph.uv = ToUv(r, w, h);
            }
            // ASCII goes to a flat array that FindGlyph indexes directly; other characters need a
            // map lookup. When a code appears twice, the later entry wins in both.
            if (code < 128) {
                _ascii[code] = glyph;
                _hasAscii[code] = true;
            } else {
                _glyphs[code] = glyph;
            }
        }
        field = "kerning";
        for (const nlohmann::json& k : table.at("kerning"))
            _kerning[PairKey(k.at(0).get<char32_t>(), k.at(1).get<char32_t>())] = k.at(2).get<float>();
        field = "images";
        for (const nlohmann::json& i : table.at("images")) {
            AtlasImage image;
            const nlohmann::json& r = i.at("rect");
            image.width = r.at(2).get<float>();
            image.height = r.at(3).get<float>();
            image.border = i.value("border", 0.0f);
            image.uv = ToUv(r, w, h);
            _images[i.at("name").get<std::string>()] = image;
        }
    } catch (const std::exception& e) {
        // Saved first because the reset wipes both members; the half-filled tables are dropped
        // with it.
        const std::string path = _tablePath;
        const std::uint64_t serial = _serial;
        *this = DistanceFieldAtlas();
        _tablePath = path;
        _serial = serial;
        Log::Error(path + ": atlas table field '" + field + "' is missing or malformed (" + e.what() + ")");
        return false;
    }
    return true;
}

// The pointer leads into this atlas's own tables, so it must not be used after another Load.
const AtlasGlyph* DistanceFieldAtlas::FindGlyph(char32_t code) const {
    if (code < 128) return _hasAscii[code] ? &_ascii[code] : nullptr;
    const auto it = _glyphs.find(code);
    return it == _glyphs.end() ? nullptr : &it->second;
}

const AtlasImage* DistanceFieldAtlas::FindImage(std::string_view name) const {
    const auto it = _images.find(std::string(name));
    return it == _images.end() ? nullptr : &it->second;
}

float DistanceFieldAtlas::Kerning(char32_t left, char32_t right) const {
    if (_kerning.empty()) return 0.0f;
    const auto it = _kerning.find(PairKey(left, right));
    return it == _kerning.end() ? 0.0f : it->second;
}

const std::vector<std::uint8_t>& DistanceFieldAtlas::Texels() {
    if (_texelsTried) return _texels;
    // Set before the attempt, so a missing or mismatched image is logged once and later calls
    // return the empty vector.
    _texelsTried = true;
    const std::string& file = _textureFile;
    int w = 0, h = 0, channels = 0;
    // The last argument asks stb for a single channel, whatever the file holds.
    stbi_uc* data = stbi_load(file.c_str(), &w, &h, &channels, 1);
    if (!data) {
        Log::Error(_texturePath + ": cannot read the atlas image (" + (stbi_failure_reason() ? stbi_failure_reason() : "unknown") + ")");
        return _texels;
    }
    if (w == _width && h == _height) {
        _texels.resize(std::size_t(w) * std::size_t(h));
        // With four rows, our row 0 comes from file row 3. This matches ToUv, which flips the
        // rectangles the same way.
        for (int y = 0; y < h; ++y)  // file rows run top-down, ours bottom-up
            std::copy_n(data + std::size_t(h - 1 - y) * std::size_t(w), w, _texels.begin() + std::ptrdiff_t(std::size_t(y) * std::size_t(w)));
    } else {
        Log::Error(_texturePath + ": the atlas image is " + std::to_string(w) + "x" + std::to_string(h) + ", its table " + _tablePath +
                   " says " + std::to_string(_width) + "x" + std::to_string(_height));
    }
    stbi_image_free(data);
    return _texels;
}

// Takes ownership and destroys the previous set, along with any glyph or image pointers into it.
// Entries must not be null, since the lookups use them unchecked.
void DistanceFieldAtlas::Install(std::vector<std::unique_ptr<DistanceFieldAtlas>> atlases) { InstalledAtlases() = std::move(atlases); }

const std::vector<std::unique_ptr<DistanceFieldAtlas>>& DistanceFieldAtlas::Installed() { return InstalledAtlases(); }

// The first atlas that has the character wins, so list order is priority.
DistanceFieldAtlas* DistanceFieldAtlas::FindGlyphAtlas(char32_t code, const AtlasGlyph*& glyph) {
    for (const auto& atlas : InstalledAtlases())
        if ((glyph = atlas->FindGlyph(code))) return atlas.get();
    // Needed for an empty list, where the loop never writes to glyph.
    glyph = nullptr;
    return nullptr;
}

DistanceFieldAtlas* DistanceFieldAtlas::FindImageAtlas(std::string_view name, const AtlasImage*& image) {
    for (const auto& atlas : InstalledAtlases())
        if ((image = atlas->FindImage(name))) return atlas.get();
    image = nullptr;
    return nullptr;
}

// Decodes one UTF-8 character and moves the position past it. The position must be inside the text
// on entry, as the first byte is read unchecked.
char32_t DistanceFieldAtlas::NextCodePoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return lead;
    // A stray continuation byte gives -1 and is consumed alone as U+FFFD.
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return U'\uFFFD';
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three further
    // bytes. For C3 A9, 0xC3 gives 3, and 3 << 6 | 0x29 is 0xE9.
    char32_t code = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte isn't consumed, so the next call starts on it and a cut-off sequence
        // doesn't swallow the character after it.
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) return U'\uFFFD';
        code = (code << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    }
    return code;
}

}  // namespace tether
