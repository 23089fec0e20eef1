// Authored documents nested too deeply are refused before anything recurses over them.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Instantiate.h"
#include "engine/assets/ObjectTreeReader.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/engine/assets/TestAssets.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

// An object `levels` deep along "children" in the scene-file format.
std::string Chain(int levels, const std::string& leaf = R"({"name": "Leaf"})") {
    std::string text;
    for (int i = 1; i < levels; ++i) text += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
    text += leaf;
    for (int i = 1; i < levels; ++i) text += "]}";
    return text;
}

std::string Nested(int levels, char open, char close) { return std::string(levels, open) + std::string(levels, close); }

std::string TemplateFile(const std::string& object) { return R"({"type": "Template", "object": )" + object + "}"; }

// "object.children[0].children[0]..." for `levels` levels of children below the root object.
std::string ChildrenPath(int levels) {
    std::string path = "object";
    for (int i = 0; i < levels; ++i) path += ".children[0]";
    return path;
}

int Depth(const GameObject& root) {
    int depth = 1;
    for (const Transform* t = &root.GetTransform(); !t->Children().empty(); t = t->Children().front()) ++depth;
    return depth;
}

struct DeepDocument {
    const char* name;
    std::string file;         // content/deep/Doc.json
    std::string expected;     // an error line, or empty when the document is fine
    int objectDepth = 0;      // for templates: how deep the instance is
};

void PrintTo(const DeepDocument& d, std::ostream* os) { *os << d.name; }

class DeepDocuments : public EngineTest, public ::testing::WithParamInterface<DeepDocument> {};

TEST_P(DeepDocuments, AreRefusedWithFileAndFieldBeforeAnythingRecurses) {
    const DeepDocument& d = GetParam();
    ContentFolder content;
    content.Write("deep/Doc.json", d.file);
    content.Write("deep/Fine.json", R"({"type": "TestSettings", "volume": 3})");
    content.Write("deep/Half.json", TemplateFile(Chain(20)));
    const LogCapture log(LogLevel::Error);
    Asset* loaded = content.Assets().LoadAsset("deep/Doc.json");
    if (auto* source = dynamic_cast<Template*>(loaded)) {
        GameObject* root = Instantiate(*source);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(Depth(*root), d.objectDepth);
    }
    if (d.expected.empty()) {
        EXPECT_NE(loaded, nullptr);
        EXPECT_FALSE(log.Has("nested deeper")) << log.All();
    } else {
        EXPECT_EQ(log.Count(d.expected), 1) << log.All().substr(0, 2000);
    }
    // Nothing else suffers.
    EXPECT_NE(content.Assets().Load<TestSettings>("deep/Fine.json"), nullptr);
}

const std::string kDoc = "content/deep/Doc.json: ";
const std::string kLimit = std::to_string(kMaxJsonDepth);
const int kObjects = ObjectTreeReader::kMaxObjectDepth;

std::string ArrayPath(const std::string& field, std::size_t levels) {
    std::string path = field;
    for (std::size_t i = 0; i < levels; ++i) path += "[0]";
    return path;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeepDocuments,
    ::testing::Values(
        // 20,000 levels of children: refused at the document, where it cannot reach the reader.
        DeepDocument{"a template 20000 objects deep", TemplateFile(Chain(20000)),
                     kDoc + ChildrenPath(kMaxJsonDepth / 2 - 1) + ".children: nested deeper than " + kLimit + " levels"},
        // A wrong-typed field holding a value 100,000 deep.
        DeepDocument{"an array 100000 deep in a field", R"({"type": "TestSettings", "volume": )" + Nested(100000, '[', ']') + "}",
                     kDoc + ArrayPath("volume", kMaxJsonDepth - 1) + ": nested deeper than " + kLimit + " levels"},
        DeepDocument{"a document that is an array 100000 deep", Nested(100000, '[', ']'),
                     kDoc + ArrayPath("", kMaxJsonDepth) + ": nested deeper than " + kLimit + " levels"},
        // At the limit the document is read, and the field's error is short.
        DeepDocument{"a field exactly at the limit", R"({"type": "TestSettings", "volume": )" + Nested(kMaxJsonDepth - 1, '[', ']') + "}",
                     kDoc + "volume: expected a whole number, got an array [[[[[[[[..."},
        // Objects: a tree of the deepest kind is read whole; one level more is cut there.
        DeepDocument{"objects at the limit", TemplateFile(Chain(kObjects)), "", kObjects},
        DeepDocument{"objects one level too deep", TemplateFile(Chain(kObjects + 1)),
                     kDoc + ChildrenPath(kObjects) + ": objects nested deeper than " + std::to_string(kObjects) + " levels",
                     kObjects},
        // Instances of templates count too, one level for the instance and one for the template's
        // root: each file is shallow, the tree is not.
        DeepDocument{"objects too deep across templates",
                     TemplateFile(Chain(kObjects - 10, R"({"template": "deep/Half.json"})")),
                     "content/deep/Half.json: " + ChildrenPath(10) + ": objects nested deeper than " + std::to_string(kObjects) + " levels",
                     kObjects - 1}));

}  // namespace
}  // namespace tether::test
