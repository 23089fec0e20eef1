// The UI's distance-field atlas without GL: the shipped table, broken tables, and what the UI
// painter lays out from it into a batch (lines, alignment, outline and shadow layers).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/render/DistanceFieldAtlas.h"
#include "engine/render/UIBatch.h"
#include "engine/ui/UIPainter.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ShippedUIAtlas.h"

namespace tether {
namespace {

class DistanceFieldAtlasTest : public test::EngineTest {};

// Every string a Text of the UI scene shows.
void CollectTexts(const nlohmann::json& node, const std::function<void(const std::string&)>& found) {
    if (node.is_object()) {
        if (node.value("type", "") == "Text" && node.contains("text")) found(node["text"].get<std::string>());
        for (const auto& [key, value] : node.items()) CollectTexts(value, found);
    } else if (node.is_array()) {
        for (const auto& value : node) CollectTexts(value, found);
    }
}

TEST_F(DistanceFieldAtlasTest, ShippedAtlasHasEveryCharacterOfTheUIAndItsIcons) {
    test::LogCapture log(LogLevel::Warning);
    ASSERT_TRUE(test::InstallShippedUIAtlas());
    const DistanceFieldAtlas& atlas = *DistanceFieldAtlas::Installed().front();
    EXPECT_GT(atlas.Spread(), 0.0f);
    EXPECT_GT(atlas.Ascender(), 0.0f);
    EXPECT_LT(atlas.Descender(), 0.0f);

    std::ifstream scene(AssetDatabase::Main().Root() / "scenes" / "UI.json");
    ASSERT_TRUE(scene);
    int texts = 0;
    CollectTexts(nlohmann::json::parse(scene), [&](const std::string& text) {
        ++texts;
        for (std::size_t i = 0; i < text.size();) {
            const char32_t code = DistanceFieldAtlas::NextCodePoint(text, i);
            EXPECT_NE(atlas.FindGlyph(code), nullptr) << "U+" << std::hex << unsigned(code) << " of \"" << text << "\"";
        }
    });
    EXPECT_GT(texts, 20);
    // Counters and labels written at run time stay within printable ASCII.
    for (char32_t c = 32; c < 127; ++c) EXPECT_NE(atlas.FindGlyph(c), nullptr) << char(c);
    const AtlasGlyph* space = atlas.FindGlyph(U' ');
    EXPECT_GT(space->advance, 0.0f);
    EXPECT_EQ(space->width, 0.0f);  // blank: no quad
    const AtlasGlyph* i = atlas.FindGlyph(U'I');
    EXPECT_GT(i->height, i->width);
    EXPECT_GT(i->uv.width, 0.0f);
    EXPECT_LT(atlas.Kerning(U'A', U'V'), 0.0f);  // the font's kerning came along
    EXPECT_EQ(atlas.Kerning(U'I', U'I'), 0.0f);

    for (const char* name : {"RoundedRect", "AimRing", "Disc"}) EXPECT_NE(atlas.FindImage(name), nullptr) << name;
    EXPECT_GT(atlas.FindImage("RoundedRect")->border, atlas.Spread());  // a nine-slice past its margin
    EXPECT_EQ(atlas.FindImage("nothing"), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DistanceFieldAtlasTest, ShippedImageMatchesItsTableAndEncodesInsideHigh) {
    ASSERT_TRUE(test::InstallShippedUIAtlas());
    DistanceFieldAtlas& atlas = *DistanceFieldAtlas::Installed().front();
    const auto& texels = atlas.Texels();
    ASSERT_EQ(texels.size(), std::size_t(atlas.Width()) * std::size_t(atlas.Height()));
    // The disc's centre is deep inside, its quad's corner far outside.
    const Rect uv = atlas.FindImage("Disc")->uv;
    auto at = [&](float u, float v) { return texels[std::size_t(v * float(atlas.Height())) * std::size_t(atlas.Width()) + std::size_t(u * float(atlas.Width()))]; };
    EXPECT_EQ(at(uv.x + uv.width * 0.5f, uv.y + uv.height * 0.5f), 255);
    EXPECT_EQ(at(uv.x + 0.5f / float(atlas.Width()), uv.y + 0.5f / float(atlas.Height())), 0);
}

TEST_F(DistanceFieldAtlasTest, BrokenTablesNameTheFileAndTheFieldAndLoadNothing) {
    test::ContentFolder content;
    content.Write("ui/NoGlyphs.json", R"({"texture": "ui/A.png", "width": 64, "height": 64, "spread": 4,
        "font": {"pixelSize": 48, "ascender": 40, "descender": -10}, "kerning": [], "images": []})");
    content.Write("ui/BadWidth.json", R"({"texture": "ui/A.png", "width": "wide"})");
    content.Write("ui/NotJson.json", "{");
    content.Write("ui/WrongSize.json", R"({"texture": "ui/A.png", "width": 64, "height": 64, "spread": 4,
        "font": {"pixelSize": 48, "ascender": 40, "descender": -10}, "glyphs": [], "kerning": [], "images": []})");
    content.Write("ui/A.png", "not an image");
    struct Case {
        const char* table;
        const char* says;
    } cases[] = {{"ui/NoGlyphs.json", "'glyphs'"}, {"ui/BadWidth.json", "'width'"}, {"ui/NotJson.json", "cannot read"},
                 {"ui/Missing.json", "cannot read"}};
    for (const Case& c : cases) {
        test::LogCapture log(LogLevel::Error);
        DistanceFieldAtlas atlas;
        EXPECT_FALSE(atlas.Load(c.table)) << c.table;
        ASSERT_EQ(log.Lines().size(), 1u) << c.table;
        EXPECT_NE(log.Lines()[0].message.find(c.table), std::string::npos) << log.Lines()[0].message;
        EXPECT_NE(log.Lines()[0].message.find(c.says), std::string::npos) << log.Lines()[0].message;
        EXPECT_EQ(atlas.FindGlyph(U'A'), nullptr);
        EXPECT_EQ(atlas.Width(), 0);
    }
    // A table that loads with an image it cannot read: no texels, one error, no crash.
    test::LogCapture log(LogLevel::Error);
    DistanceFieldAtlas atlas;
    ASSERT_TRUE(atlas.Load("ui/WrongSize.json"));
    EXPECT_TRUE(atlas.Texels().empty());
    EXPECT_TRUE(atlas.Texels().empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].message.find("ui/A.png"), std::string::npos);
}

TEST_F(DistanceFieldAtlasTest, BrokenUtf8ReadsAsReplacementCharacters) {
    const std::string text = "A\xC3\xA9\xE2\x82\xAC\xFF\xC3";  // A, e-acute, euro, a stray byte, a cut sequence
    std::vector<char32_t> codes;
    for (std::size_t i = 0; i < text.size();) codes.push_back(DistanceFieldAtlas::NextCodePoint(text, i));
    EXPECT_EQ(codes, (std::vector<char32_t>{U'A', U'\u00E9', U'\u20AC', U'\uFFFD', U'\uFFFD'}));
}

// Quads of one layer: the distance-field vertices whose colour matches.
struct Quad {
    float x0, y0, x1, y1;
};
std::vector<Quad> QuadsOfColour(const UIBatch& batch, std::uint8_t red) {
    std::vector<Quad> quads;
    const auto& v = batch.Vertices();
    for (std::size_t i = 0; i + 5 < v.size(); i += 6)
        if (v[i].fill == float(int(UIFill::DistanceField)) && v[i].color[0] == red)
            quads.push_back(Quad{v[i].x, v[i].y, v[i + 2].x, v[i + 2].y});
    return quads;
}

TEST_F(DistanceFieldAtlasTest, TextLaysOutLinesInsideItsRectangle) {
    ASSERT_TRUE(test::InstallShippedUIAtlas());
    UIBatch batch;
    UIPainter painter(batch);
    const Rect box{100, 200, 400, 120};
    const float size = 40.0f;
    const float width = UIPainter::MeasureLine("TAP TO PLAY", size);
    EXPECT_GT(width, size * 4.0f);
    EXPECT_LT(width, UIPainter::MeasureLine("TAP TO PLAY!", size));

    struct Case {
        TextAnchor anchor;
        float left;  // where the line's ink may start, within a few pixels of side bearing
    } cases[] = {{TextAnchor::MiddleLeft, box.x}, {TextAnchor::MiddleCenter, box.x + (box.width - width) * 0.5f},
                 {TextAnchor::MiddleRight, box.x + box.width - width}};
    for (const Case& c : cases) {
        batch.Clear();
        painter.Text(box, "TAP TO PLAY", size, Color(1, 1, 1, 1), c.anchor, true);
        const auto quads = QuadsOfColour(batch, 255);
        ASSERT_EQ(quads.size(), 9u);  // nine letters; spaces draw nothing
        EXPECT_NEAR(quads.front().x0, c.left, 12.0f) << int(c.anchor);
        float low = 1e9f, high = -1e9f;
        for (const Quad& q : quads) low = std::min(low, q.y0), high = std::max(high, q.y1);
        // One line of 40 px centred in the box (the quads carry the field's margin round it).
        EXPECT_NEAR((low + high) * 0.5f, box.y + box.height * 0.5f, 6.0f);
        EXPECT_EQ(batch.Runs().size(), 1u);  // one atlas: one draw
    }

    // Too narrow for the whole line: "TAP TO" over "PLAY", one line height lower, from the left.
    const Rect narrow{0, 0, UIPainter::MeasureLine("TAP TO", size) + 1.0f, 200};
    batch.Clear();
    painter.Text(narrow, "TAP TO PLAY", size, Color(1, 1, 1, 1), TextAnchor::UpperLeft, true);
    auto quads = QuadsOfColour(batch, 255);
    ASSERT_EQ(quads.size(), 9u);
    EXPECT_NEAR(quads[4].y0, quads[0].y0, 1.5f);           // "O" beside "T" (its overshoot apart)
    EXPECT_NEAR(quads[0].y0 - quads[5].y0, size, 0.51f);  // "P" under "T"
    EXPECT_NEAR(quads[5].x0, quads[0].x0, 5.0f);  // side bearings apart
    // Without wrapping it stays one line and runs past the box.
    batch.Clear();
    painter.Text(narrow, "TAP TO PLAY", size, Color(1, 1, 1, 1), TextAnchor::UpperLeft, false);
    quads = QuadsOfColour(batch, 255);
    EXPECT_EQ(quads[0].y0, quads[8].y0);
    EXPECT_GT(quads[8].x1, narrow.width);
}

TEST_F(DistanceFieldAtlasTest, OutlineAndShadowAreLayersUnderTheTextOnlyWhenSet) {
    ASSERT_TRUE(test::InstallShippedUIAtlas());
    UIBatch batch;
    UIPainter painter(batch);
    SDFStyle style;
    style.outlineColor = Color(0, 1, 0, 1);  // red 0
    style.outlineWidth = 3.0f;
    style.shadowColor = Color(0.5f, 0, 0, 0.5f);  // red 128
    style.shadowOffset = Vector2(4, -5);
    style.shadowSoftness = 2.0f;
    painter.Text(Rect{0, 0, 300, 60}, "HI", 40, Color(1, 1, 1, 1), TextAnchor::MiddleCenter, false, style);
    const auto shadow = QuadsOfColour(batch, 128), outline = QuadsOfColour(batch, 0), body = QuadsOfColour(batch, 255);
    ASSERT_EQ(shadow.size(), 2u);
    ASSERT_EQ(outline.size(), 2u);
    ASSERT_EQ(body.size(), 2u);
    EXPECT_FLOAT_EQ(shadow[0].x0 - body[0].x0, 4.0f);
    EXPECT_FLOAT_EQ(shadow[0].y0 - body[0].y0, -5.0f);
    EXPECT_EQ(outline[0].x0, body[0].x0);
    const auto& v = batch.Vertices();
    // Drawn in layers: both shadows, then both outlines, then the letters.
    EXPECT_EQ(v[0].color[0], 128);
    EXPECT_EQ(v[6].color[0], 128);
    EXPECT_EQ(v[12].color[0], 0);
    EXPECT_EQ(v[24].color[0], 255);
    EXPECT_FLOAT_EQ(v[0].dilate, 3.0f);  // the shadow is the outlined shape's
    EXPECT_FLOAT_EQ(v[0].softness, 2.0f);
    EXPECT_FLOAT_EQ(v[12].dilate, 3.0f);
    EXPECT_FLOAT_EQ(v[24].dilate, 0.0f);

    // Unset (a transparent colour or no width): the letters alone.
    for (SDFStyle off : {SDFStyle{}, SDFStyle{Color(0, 1, 0, 1), 0.0f, Color(0.5f, 0, 0, 0), Vector2(4, -5), 2.0f}}) {
        batch.Clear();
        painter.Text(Rect{0, 0, 300, 60}, "HI", 40, Color(1, 1, 1, 1), TextAnchor::MiddleCenter, false, off);
        EXPECT_EQ(batch.Vertices().size(), 12u);
    }
}

TEST_F(DistanceFieldAtlasTest, NineSliceImageKeepsItsCornersAndMissingImagesDrawNothing) {
    ASSERT_TRUE(test::InstallShippedUIAtlas());
    UIBatch batch;
    UIPainter painter(batch);
    const Rect panel{10, 20, 600, 270};
    ASSERT_TRUE(painter.DistanceFieldImage(panel, "RoundedRect", 0.5f, Color(1, 1, 1, 1), {}));
    const auto quads = QuadsOfColour(batch, 255);
    ASSERT_EQ(quads.size(), 9u);
    const float margin = DistanceFieldAtlas::Installed().front()->Spread() * 0.5f;
    const float corner = DistanceFieldAtlas::Installed().front()->FindImage("RoundedRect")->border * 0.5f;
    // The shape's edge lands on the rectangle: the quads reach out by the field's margin.
    EXPECT_FLOAT_EQ(quads[0].x0, panel.x - margin);
    EXPECT_FLOAT_EQ(quads[8].y1, panel.y + panel.height + margin);
    // The corners keep their size however large the panel is.
    EXPECT_FLOAT_EQ(quads[0].x1 - quads[0].x0, corner);
    EXPECT_FLOAT_EQ(quads[8].y1 - quads[8].y0, corner);
    batch.Clear();
    EXPECT_FALSE(painter.DistanceFieldImage(panel, "NoSuchImage", 1.0f, Color(1, 1, 1, 1), {}));
    EXPECT_TRUE(batch.Vertices().empty());
}

}  // namespace
}  // namespace tether
