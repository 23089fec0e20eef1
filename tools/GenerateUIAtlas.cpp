// Writes the UI's distance-field atlas: glyphs of the UI font rendered from their outlines by
// FreeType's SDF renderer, and the UI's icons from distance functions of their shapes, packed
// into one single-channel PNG with its table (content/ui/UIAtlas.png, content/ui/UIAtlas.json).
//
//     generate_ui_atlas --content <content folder>            rewrites the committed files
//     generate_ui_atlas --content <content folder> --check    regenerates into a temporary
//                                                             folder and compares, byte for byte
//
// Every texel stores a signed distance to the shape's edge: 128 on the edge, rising inside,
// kSpread texels away saturating at 0 or 255 (FreeType's own encoding, which the icons share).
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kGlyphPixels = 48;  // em size the glyphs are rendered at
constexpr int kSpread = 8;        // texels from the edge to saturation
constexpr int kAtlasWidth = 1024;
constexpr int kGap = 1;  // between packed cells, so bilinear taps never reach a neighbour

struct Bitmap {
    int width = 0, height = 0;
    std::vector<std::uint8_t> texels;  // rows top to bottom
};

// Shelf packing in the order given: deterministic, and tight enough for a few hundred cells.
class Packer {
public:
    std::pair<int, int> Place(int w, int h) {
        if (_x + w > kAtlasWidth) {
            _x = 0;
            _y += _shelf + kGap;
            _shelf = 0;
        }
        const std::pair<int, int> at{_x, _y};
        _x += w + kGap;
        _shelf = std::max(_shelf, h);
        return at;
    }
    int Height() const { return _y + _shelf; }

private:
    int _x = 0, _y = 0, _shelf = 0;
};

std::uint8_t Encode(float distance) {
    return std::uint8_t(std::clamp(std::lround(128.0f + distance * 128.0f / float(kSpread)), 0L, 255L));
}

// --- icon shapes: signed distance in texels, positive inside ---------------------------------

struct P {
    float x, y;
};
float Length(P a) { return std::sqrt(a.x * a.x + a.y * a.y); }

float SegmentDistance(P p, P a, P b) {
    const P ab{b.x - a.x, b.y - a.y}, ap{p.x - a.x, p.y - a.y};
    const float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
    return Length(P{ap.x - ab.x * t, ap.y - ab.y * t});
}

// A closed polygon: exact distance to its edges, the sign by the even-odd rule.
float Polygon(P p, const std::vector<P>& v) {
    float d = 1e9f;
    bool inside = false;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        d = std::min(d, SegmentDistance(p, v[j], v[i]));
        if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside ? d : -d;
}

float RoundedBox(P p, P centre, P half, float radius) {
    const P q{std::abs(p.x - centre.x) - half.x + radius, std::abs(p.y - centre.y) - half.y + radius};
    const float outside = Length(P{std::max(q.x, 0.0f), std::max(q.y, 0.0f)});
    return -(outside + std::min(std::max(q.x, q.y), 0.0f) - radius);
}

float Circle(P p, P centre, float radius) { return radius - Length(P{p.x - centre.x, p.y - centre.y}); }

// A ring's arc from angle `from` to `to` (radians, counter-clockwise, y up) with round ends.
float Arc(P p, P centre, float radius, float thickness, float from, float to) {
    const P d{p.x - centre.x, p.y - centre.y};
    float a = std::atan2(d.y, d.x);
    while (a < from) a += 2.0f * std::numbers::pi_v<float>;
    if (a <= to) return thickness * 0.5f - std::abs(Length(d) - radius);
    const P e0{centre.x + std::cos(from) * radius, centre.y + std::sin(from) * radius};
    const P e1{centre.x + std::cos(to) * radius, centre.y + std::sin(to) * radius};
    return thickness * 0.5f - std::min(Length(P{p.x - e0.x, p.y - e0.y}), Length(P{p.x - e1.x, p.y - e1.y}));
}

struct Icon {
    const char* name;
    int size;                // square, in texels, before the spread margin
    int border;              // nine-slice border in texels from each side (0: none)
    std::function<float(P)> shape;  // in texels, origin at the bottom left, y up
};

std::vector<Icon> Icons() {
    constexpr float pi = std::numbers::pi_v<float>;
    return {
        // Panels, buttons and bars: a nine-slice whose corners keep their radius at any size.
        {"RoundedRect", 64, kSpread + 16, [](P p) { return RoundedBox(p, P{32, 32}, P{32, 32}, 16); }},
        {"Disc", 128, 0, [](P p) { return Circle(p, P{64, 64}, 64); }},
        // The aim marker: a ring round a dot.
        {"AimRing", 128, 0,
         [](P p) { return std::max(Arc(p, P{64, 64}, 54, 12, 0, 2 * pi), Circle(p, P{64, 64}, 10)); }},
        // Retry: a circular arrow, open at the top right, its head pointing on clockwise.
        {"Retry", 128, 0,
         [](P p) {
             const float ring = Arc(p, P{64, 64}, 42, 16, pi * 0.45f, pi * 2.05f);
             const float head = Polygon(p, {P{90, 98}, P{126, 90}, P{102, 60}});
             return std::max(ring, head);
         }},
        // Next: a triangle pointing on.
        {"Play", 128, 0, [](P p) { return Polygon(p, {P{30, 8}, P{116, 64}, P{30, 120}}); }},
    };
}

Bitmap RenderIcon(const Icon& icon) {
    Bitmap b;
    b.width = b.height = icon.size + 2 * kSpread;
    b.texels.resize(std::size_t(b.width) * std::size_t(b.height));
    for (int row = 0; row < b.height; ++row)
        for (int x = 0; x < b.width; ++x) {
            // Texel centres, in the shape's frame (y up from the bottom of the icon's square).
            const P p{float(x - kSpread) + 0.5f, float(b.height - 1 - row - kSpread) + 0.5f};
            b.texels[std::size_t(row) * std::size_t(b.width) + std::size_t(x)] = Encode(icon.shape(p));
        }
    return b;
}

// --- glyphs ------------------------------------------------------------------------------------

struct Glyph {
    std::uint32_t code;
    Bitmap bitmap;
    long advance, left, top;  // 26.6 advance; bitmap offsets in pixels (margin included)
};

void AppendUtf8Codes(const std::string& s, std::set<std::uint32_t>& codes) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        std::uint32_t code = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (int k = 1; k < n && i + std::size_t(k) < s.size(); ++k) code = (code << 6) | (static_cast<unsigned char>(s[i + std::size_t(k)]) & 0x3F);
        codes.insert(code);
        i += std::size_t(n);
    }
}

void CollectTexts(const nlohmann::json& node, std::set<std::uint32_t>& codes) {
    if (node.is_object()) {
        if (node.value("type", "") == "Text" && node.contains("text") && node["text"].is_string())
            AppendUtf8Codes(node["text"].get<std::string>(), codes);
        for (const auto& [key, value] : node.items()) CollectTexts(value, codes);
    } else if (node.is_array()) {
        for (const auto& value : node) CollectTexts(value, codes);
    }
}

std::string Fixed(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s(buf);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string Layout(const nlohmann::ordered_json& table);

bool Generate(const fs::path& content, const fs::path& outDir) {
    // The printable ASCII set, and whatever the shipped UI writes beyond it.
    std::set<std::uint32_t> codes;
    for (std::uint32_t c = 32; c < 127; ++c) codes.insert(c);
    const fs::path uiScene = content / "scenes" / "UI.json";
    std::ifstream sceneFile(uiScene);
    if (!sceneFile) {
        std::cerr << uiScene << ": cannot read the UI scene\n";
        return false;
    }
    CollectTexts(nlohmann::json::parse(sceneFile), codes);

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, kFontFile, 0, &face)) {
        std::cerr << kFontFile << ": cannot open the font\n";
        return false;
    }
    FT_Int spread = kSpread;
    FT_Property_Set(library, "sdf", "spread", &spread);
    FT_Set_Pixel_Sizes(face, 0, kGlyphPixels);

    std::vector<Glyph> glyphs;
    for (std::uint32_t code : codes) {
        const FT_UInt index = FT_Get_Char_Index(face, code);
        if (!index) {
            std::cerr << "U+" << std::hex << code << std::dec << ": not in the UI font\n";
            return false;
        }
        // Unhinted: the outline scales to any size, so it is not fitted to one pixel grid.
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING)) return false;
        Glyph g{code, {}, face->glyph->advance.x, 0, 0};
        if (face->glyph->outline.n_points > 0) {
            if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_SDF)) {
                std::cerr << "U+" << std::hex << code << std::dec << ": the SDF renderer failed\n";
                return false;
            }
            const FT_Bitmap& bm = face->glyph->bitmap;
            g.bitmap.width = int(bm.width);
            g.bitmap.height = int(bm.rows);
            for (unsigned row = 0; row < bm.rows; ++row)
                for (unsigned x = 0; x < bm.width; ++x) g.bitmap.texels.push_back(bm.buffer[int(row) * bm.pitch + int(x)]);
            g.left = face->glyph->bitmap_left;
            g.top = face->glyph->bitmap_top;
        }
        glyphs.push_back(std::move(g));
    }

    nlohmann::ordered_json kerning = nlohmann::ordered_json::array();
    if (FT_HAS_KERNING(face))
        for (const Glyph& a : glyphs)
            for (const Glyph& b : glyphs) {
                FT_Vector k{};
                FT_Get_Kerning(face, FT_Get_Char_Index(face, a.code), FT_Get_Char_Index(face, b.code), FT_KERNING_UNFITTED, &k);
                if (k.x) kerning.push_back({a.code, b.code, nlohmann::ordered_json::parse(Fixed(double(k.x) / 64.0))});
            }

    // Tallest first packs the shelves tightly; ties keep the code order.
    std::vector<Bitmap*> cells;
    std::vector<Icon> icons = Icons();
    std::vector<Bitmap> iconBitmaps;
    for (const Icon& icon : icons) iconBitmaps.push_back(RenderIcon(icon));
    for (Bitmap& b : iconBitmaps) cells.push_back(&b);
    for (Glyph& g : glyphs)
        if (g.bitmap.width) cells.push_back(&g.bitmap);
    std::stable_sort(cells.begin(), cells.end(), [](const Bitmap* a, const Bitmap* b) { return a->height > b->height; });
    Packer packer;
    std::vector<std::pair<const Bitmap*, std::pair<int, int>>> placed;
    for (Bitmap* b : cells) placed.push_back({b, packer.Place(b->width, b->height)});
    int height = 64;
    while (height < packer.Height()) height *= 2;

    std::vector<std::uint8_t> atlas(std::size_t(kAtlasWidth) * std::size_t(height), 0);
    auto where = [&](const Bitmap* b) {
        for (const auto& [cell, at] : placed)
            if (cell == b) return at;
        return std::pair<int, int>{0, 0};
    };
    for (const auto& [b, at] : placed)
        for (int row = 0; row < b->height; ++row)
            std::copy_n(b->texels.data() + std::size_t(row) * std::size_t(b->width), b->width,
                        atlas.data() + std::size_t(at.second + row) * kAtlasWidth + std::size_t(at.first));

    const double lineScale = double(kGlyphPixels) / double(face->units_per_EM);
    nlohmann::ordered_json table;
    table["texture"] = "ui/UIAtlas.png";
    table["width"] = kAtlasWidth;
    table["height"] = height;
    table["spread"] = kSpread;
    table["font"] = {{"file", fs::path(kFontFile).filename().string()},
                     {"pixelSize", kGlyphPixels},
                     {"ascender", nlohmann::ordered_json::parse(Fixed(face->ascender * lineScale))},
                     {"descender", nlohmann::ordered_json::parse(Fixed(face->descender * lineScale))}};
    nlohmann::ordered_json glyphTable = nlohmann::ordered_json::array();
    for (const Glyph& g : glyphs) {
        nlohmann::ordered_json j;
        j["code"] = g.code;
        j["advance"] = nlohmann::ordered_json::parse(Fixed(double(g.advance) / 64.0));
        if (g.bitmap.width) {
            const auto at = where(&g.bitmap);
            j["rect"] = {at.first, at.second, g.bitmap.width, g.bitmap.height};
            j["offset"] = {g.left, g.top};
        }
        glyphTable.push_back(j);
    }
    table["glyphs"] = glyphTable;
    table["kerning"] = kerning;
    nlohmann::ordered_json imageTable = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const auto at = where(&iconBitmaps[i]);
        nlohmann::ordered_json j;
        j["name"] = icons[i].name;
        j["rect"] = {at.first, at.second, iconBitmaps[i].width, iconBitmaps[i].height};
        if (icons[i].border) j["border"] = icons[i].border;
        imageTable.push_back(j);
    }
    table["images"] = imageTable;
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    fs::create_directories(outDir);
    const fs::path png = outDir / "UIAtlas.png";
    if (!stbi_write_png(png.string().c_str(), kAtlasWidth, height, 1, atlas.data(), kAtlasWidth)) {
        std::cerr << png << ": cannot write\n";
        return false;
    }
    std::ofstream(outDir / "UIAtlas.json") << Layout(table);
    return true;
}

// One key a line at the top, one entry a line in its lists: short, and diffs stay readable.
std::string Layout(const nlohmann::ordered_json& table) {
    std::string out = "{\n";
    std::size_t i = 0;
    for (const auto& [key, value] : table.items()) {
        out += "  \"" + key + "\": ";
        if (value.is_array() && !value.empty()) {
            out += "[\n";
            for (std::size_t k = 0; k < value.size(); ++k) out += "    " + value[k].dump() + (k + 1 < value.size() ? ",\n" : "\n");
            out += "  ]";
        } else {
            out += value.dump();
        }
        out += ++i < table.size() ? ",\n" : "\n";
    }
    return out + "}\n";
}

std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

int main(int argc, char** argv) {
    fs::path content;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--check") check = true;
        else if (arg == "--content" && i + 1 < argc) content = argv[++i];
        else {
            std::cerr << "usage: generate_ui_atlas --content <folder> [--check]\n";
            return 2;
        }
    }
    if (content.empty()) {
        std::cerr << "usage: generate_ui_atlas --content <folder> [--check]\n";
        return 2;
    }
    if (!check) return Generate(content, content / "ui") ? 0 : 1;

    const fs::path temp = fs::temp_directory_path() / ("ui_atlas_check_" + std::to_string(::getpid()));
    const bool made = Generate(content, temp);
    int failures = made ? 0 : 1;
    for (const char* name : {"UIAtlas.png", "UIAtlas.json"})
        if (made && ReadAll(temp / name) != ReadAll(content / "ui" / name)) {
            std::cerr << (content / "ui" / name) << ": differs from what the generator makes; run generate_ui_atlas\n";
            ++failures;
        }
    fs::remove_all(temp);
    if (!failures) std::cout << "the UI atlas is up to date\n";
    return failures ? 1 : 0;
}
