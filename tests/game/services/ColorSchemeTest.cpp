/*
 * Checks that colour schemes carry values into materials and back again. A scheme lists material
 * overrides, each holding colour or texture entries for shader properties; applying it writes the
 * entries to the materials, while loading or rewriting copies the materials' current values into
 * the entries. The first tests build schemes in memory, the next ones author them as JSON in a
 * content folder of their own, and the last uses the shipped environments. Tests that reread files
 * share the main asset database, which they reset before loading again, so pointers taken earlier
 * are not used after that point.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneLoader.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "game/services/ColorOverride.h"
#include "game/services/ColorScheme.h"
#include "game/services/ColorSchemesManager.h"
#include "game/services/TextureOverride.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

// Red is also the default value of a ColorOverride, so it appears as (1 0 0 1) wherever an
// authored entry gives no value.
constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};

// Returned as the base type, because a material override keeps its entries of different kinds in
// one list.
std::unique_ptr<PropertyOverride<>> ColorEntry(const std::string& property, Color value) {
    auto entry = std::make_unique<ColorOverride>();
    entry->SetShaderPropertyPath(property);
    entry->SetTypedValue(value);
    return entry;
}
// The property is left at the kind's default, _MainTex. A null texture is allowed and makes an
// entry that holds none.
std::unique_ptr<PropertyOverride<>> TextureEntry(Texture* value) {
    auto entry = std::make_unique<TextureOverride>();
    entry->SetTypedValue(value);
    return entry;
}
// Takes over the entries in the order given, which the tests rely on when they cast entry 0 or 1
// to its kind. A null second entry is left out, so the list never holds an empty pointer from it.
MaterialOverride Override(Material* material, std::unique_ptr<PropertyOverride<>> a,
                          std::unique_ptr<PropertyOverride<>> b = nullptr) {
    // Filled by push_back since an initializer list would have to copy its elements, and
    // unique_ptr cannot be copied.
    MaterialOverride::Overrides entries;
    entries.push_back(std::move(a));
    if (b) entries.push_back(std::move(b));
    return MaterialOverride(material, std::move(entries));
}

class ColorSchemeTest : public EngineTest {
protected:
    // Both materials start white, a colour no entry here uses, so a material that was left alone
    // can be told from one that was recoloured.
    Material a{Color::White()};
    Material b{Color::White()};
    Texture stripes{2, 2};
};

// Material a gets red, then blue from the last entry, so it ends blue; its emission colour is set
// once and stays green. The entry with a null material must neither stop the loop nor reach
// another material.
TEST_F(ColorSchemeTest, EntriesApplyInOrderAndOnesWithoutMaterialAreSkipped) {
    ColorScheme scheme;
    scheme.MaterialOverrides().push_back(Override(&a, ColorEntry("_Color", kRed), ColorEntry("_EmissionColor", kGreen)));
    scheme.MaterialOverrides().push_back(Override(nullptr, ColorEntry("_Color", kGreen)));
    scheme.MaterialOverrides().push_back(Override(&b, TextureEntry(&stripes)));
    scheme.MaterialOverrides().push_back(Override(&a, ColorEntry("_Color", kBlue)));
    scheme.ApplyScheme();
    EXPECT_EQ(a.GetColor(), kBlue) << "the later entry of a material listed twice";
    EXPECT_EQ(a.GetColor("_EmissionColor"), kGreen);
    // Only a texture entry names this material, so its colour has to stay white.
    EXPECT_EQ(b.GetColor(), Color::White());
    EXPECT_EQ(b.GetMainTexture(), &stripes);
}

TEST_F(ColorSchemeTest, KindsKeepTheirDefaultsAndLoadReadsTheMaterialBack) {
    const ColorOverride color;
    const TextureOverride texture;
    EXPECT_EQ(color.ShaderPropertyPath(), "_Color");
    EXPECT_EQ(color.TypedValue(), kRed);
    EXPECT_EQ(color.GetGenericType(), typeid(Color));
    EXPECT_EQ(texture.ShaderPropertyPath(), "_MainTex");
    EXPECT_EQ(texture.TypedValue().Get(), nullptr);
    // The texture kind reports the reference type it stores, Ref<Texture>, and not Texture itself.
    EXPECT_EQ(texture.GetGenericType(), typeid(Ref<Texture>));

    a.SetColor(kGreen);
    a.SetMainTexture(&stripes);
    // The entries start with values that differ from the material's, red against green and no
    // texture against the stripes, so a match after Load can only have come from the material.
    MaterialOverride entry = Override(&a, ColorEntry("_Color", kRed), TextureEntry(nullptr));
    MaterialOverride unset = Override(nullptr, ColorEntry("_Color", kRed));
    entry.Load();
    unset.Load();
    EXPECT_EQ(static_cast<ColorOverride&>(*entry.GetOverrides()[0]).TypedValue(), kGreen);
    EXPECT_EQ(static_cast<TextureOverride&>(*entry.GetOverrides()[1]).TypedValue().Get(), &stripes);
    // Without a material there is nothing to read from, and the entry keeps the value it had.
    EXPECT_EQ(static_cast<ColorOverride&>(*unset.GetOverrides()[0]).TypedValue(), kRed);
}

// Copying has to clone the entries, which are held through pointers to their base type. The clones
// must keep their kind, property and value but be separate objects.
TEST_F(ColorSchemeTest, ACopyHasNewEntriesOfTheSameKinds) {
    const MaterialOverride original = Override(&a, ColorEntry("_Tint", kGreen), TextureEntry(&stripes));
    MaterialOverride copy = original;
    ASSERT_EQ(copy.GetOverrides().size(), 2u);
    EXPECT_EQ(copy.GetMaterial(), &a);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NE(copy.GetOverrides()[i].get(), original.GetOverrides()[i].get());
        // Compares addresses, so both entries must return the very same type object and not merely
        // one with an equal name.
        EXPECT_EQ(&copy.GetOverrides()[i]->GetType(), &original.GetOverrides()[i]->GetType());
        EXPECT_EQ(copy.GetOverrides()[i]->ShaderPropertyPath(), original.GetOverrides()[i]->ShaderPropertyPath());
    }
    auto& copiedColor = static_cast<ColorOverride&>(*copy.GetOverrides()[0]);
    EXPECT_EQ(copiedColor.TypedValue(), kGreen);
    EXPECT_EQ(static_cast<TextureOverride&>(*copy.GetOverrides()[1]).TypedValue().Get(), &stripes);
    // Changing the copy to blue must leave the original green; a shared entry would turn both
    // blue.
    copiedColor.SetTypedValue(kBlue);
    EXPECT_EQ(static_cast<ColorOverride&>(*original.GetOverrides()[0]).TypedValue(), kGreen);
}

TEST_F(ColorSchemeTest, TheManagerAppliesEachTimeItIsEnabled) {
    ColorScheme scheme;
    scheme.MaterialOverrides().push_back(Override(&a, ColorEntry("_Color", kRed)));
    GameObject& object = GameObject::Create("Colours");
    // Switched off first, because a component added to an active object would be enabled before
    // SetScheme could give it a scheme.
    object.SetActive(false);
    object.AddComponent<ColorSchemesManager>().SetScheme(&scheme);
    // Setting the scheme on an inactive object applies nothing; the colour changes only once the
    // object is activated.
    EXPECT_EQ(a.GetColor(), Color::White());
    object.SetActive(true);
    EXPECT_EQ(a.GetColor(), kRed);
    // Overwrites what the scheme applied, so the red expected after switching off and on again
    // proves a second application and not a leftover of the first.
    a.SetColor(kGreen);
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_EQ(a.GetColor(), kRed);
    // A manager without a scheme does nothing.
    GameObject::Create("Empty").AddComponent<ColorSchemesManager>();
    EXPECT_EQ(a.GetColor(), kRed);
}

// Schemes authored in a content folder of their own.
class AuthoredSchemeTest : public EngineTest {
protected:
    AuthoredSchemeTest() {
        // The colour gives no alpha, which reads as 1: the rewriting test expects (0.5 0.5 0.5 1).
        content.Write("materials/Floor.json", R"({"type": "Material", "colors": {"_Color": {"r": 0.5, "g": 0.5, "b": 0.5}}})");
        content.Write("materials/Wall.json", R"({"type": "Material"})");
        content.Write("textures/Grid.json", R"({"type": "Texture"})");
        // Covers three cases: a material with one entry of each kind, an entry with no material,
        // property or value, and a wall entry that names its property but leaves out the value.
        // What is left out falls back to the defaults of its kind.
        content.Write("schemes/Dusk.json", R"({
  "type": "ColorScheme",
  "guid": "5b7c2d1e-8f90-4a1b-9c2d-3e4f5a6b7c8d",
  "name": "Dusk scheme",
  "materialOverrides": [
    {"material": "materials/Floor.json", "overrides": [
      {"type": "ColorOverride", "shaderPropertyPath": "_Color", "value": {"r": 0.2, "g": 0.1, "b": 0.3, "a": 1}},
      {"type": "TextureOverride", "value": "textures/Grid.json"}]},
    {"material": null, "overrides": [{"type": "ColorOverride"}]},
    {"material": "materials/Wall.json", "overrides": [{"type": "ColorOverride", "shaderPropertyPath": "_EmissionColor"}]}
  ]
})");
    }
    ColorScheme* Load(const char* path) { return content.Assets().Load<ColorScheme>(path); }
    // Parses the file directly, past the asset database, so it shows what is on disk and not what
    // is loaded.
    nlohmann::json Document(const char* path) const { return nlohmann::json::parse(std::ifstream(content.Root() / path)); }

    // Kind, property and value of every entry, one line each.
    static std::string Describe(const ColorScheme& scheme) {
        std::string out;
        for (const MaterialOverride& m : scheme.MaterialOverrides()) {
            out += m.GetMaterial() ? m.GetMaterial()->GetPath() : "(none)";
            for (const auto& e : m.GetOverrides()) {
                out += " " + e->GetType().Name() + " " + e->ShaderPropertyPath() + "=";
                // The entries are seen through their base type, so the casts find out which kind
                // each one is; the one that does not match gives null and is skipped.
                if (auto* c = dynamic_cast<const ColorOverride*>(e.get())) out += ToString(c->TypedValue());
                if (auto* t = dynamic_cast<const TextureOverride*>(e.get()))
                    out += t->TypedValue() ? t->TypedValue()->GetPath() : "(none)";
            }
            out += "\n";
        }
        return out;
    }
    static std::string ToString(const Color& c) {
        char text[64];
        // Three significant digits hide float rounding: 0.2 is not exact as a float, yet prints as
        // 0.2 and can be compared as text.
        std::snprintf(text, sizeof text, "(%.3g %.3g %.3g %.3g)", c.r, c.g, c.b, c.a);
        return text;
    }

    ContentFolder content;
};

TEST_F(AuthoredSchemeTest, ASchemeRoundTripsThroughItsFileWithItsKinds) {
    const LogCapture errors(LogLevel::Error);
    ColorScheme* scheme = Load("schemes/Dusk.json");
    ASSERT_NE(scheme, nullptr);
    // Kept as text, so it can still be compared after the database has been reset and the scheme
    // loaded anew.
    const std::string authored = Describe(*scheme);
    EXPECT_EQ(authored,
              "materials/Floor.json ColorOverride _Color=(0.2 0.1 0.3 1) TextureOverride _MainTex=textures/Grid.json\n"
              "(none) ColorOverride _Color=(1 0 0 1)\n"
              "materials/Wall.json ColorOverride _EmissionColor=(1 0 0 1)\n");

    // Applied, the materials hold the scheme's values: written back, the file says the same.
    scheme->ApplyScheme();
    std::string error;
    // Rewriting reads the materials, which now hold the scheme's own values, so nothing should
    // change. Without ApplyScheme before it, the file would take the materials' authored values,
    // as the next test shows.
    ASSERT_TRUE(ColorScheme::RewriteWithCurrentValues(content.Assets(), "schemes/Dusk.json", error)) << error;
    EXPECT_TRUE(errors.Empty()) << errors.All();
    const nlohmann::json written = Document("schemes/Dusk.json");
    EXPECT_EQ(written["materialOverrides"][0]["overrides"][1]["type"], "TextureOverride");
    EXPECT_EQ(written["materialOverrides"][1]["material"], nullptr);
    // Starts the database afresh on the same folder, so the scheme below comes from the rewritten
    // file and not from the object already loaded.
    AssetDatabase::ResetMain(content.Root());
    ColorScheme* reread = Load("schemes/Dusk.json");
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->GetName(), "Dusk scheme");
    EXPECT_EQ(reread->GetGuid().ToString(), "5b7c2d1e-8f90-4a1b-9c2d-3e4f5a6b7c8d");
    EXPECT_EQ(Describe(*reread), authored);
}

// The scheme is loaded but never applied, so the materials keep their own values. The floor's grey
// replaces the authored (0.2 0.1 0.3 1), its texture entry becomes empty because the floor has no
// texture, and the wall gives the green set here.
TEST_F(AuthoredSchemeTest, RewritingTakesTheMaterialsCurrentValues) {
    ASSERT_NE(Load("schemes/Dusk.json"), nullptr);
    auto* wall = content.Assets().Load<Material>("materials/Wall.json");
    ASSERT_NE(wall, nullptr);
    wall->SetColor("_EmissionColor", kGreen);
    std::string error;
    ASSERT_TRUE(ColorScheme::RewriteWithCurrentValues(content.Assets(), "schemes/Dusk.json", error)) << error;
    AssetDatabase::ResetMain(content.Root());
    ColorScheme* reread = Load("schemes/Dusk.json");
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(Describe(*reread), "materials/Floor.json ColorOverride _Color=(0.5 0.5 0.5 1) TextureOverride _MainTex=(none)\n"
                                 "(none) ColorOverride _Color=(1 0 0 1)\n"
                                 "materials/Wall.json ColorOverride _EmissionColor=(0 1 0 1)\n")
        << "the file's floor, the changed wall, and the entry without material as authored";
}

// The debug panel's entry writes the schemes of the enabled managers from the live materials.
TEST_F(AuthoredSchemeTest, ThePanelEntryWritesTheEnabledManagersSchemes) {
    ColorScheme* scheme = Load("schemes/Dusk.json");
    ASSERT_NE(scheme, nullptr);
    GameObject& object = GameObject::Create("Colours");
    // Inactive until the scheme is set, so that activation applies it.
    object.SetActive(false);
    object.AddComponent<ColorSchemesManager>().SetScheme(scheme);
    object.SetActive(true);
    auto* floor = content.Assets().Load<Material>("materials/Floor.json");
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->GetMainTexture(), content.Assets().Load<Texture>("textures/Grid.json")) << "applied when enabled";
    // Changes the live material only; neither the scheme nor its file knows of the green until
    // LoadSchemeValues runs.
    floor->SetColor(kGreen);
    const LogCapture lines;
    ColorSchemesManager::LoadSchemeValues();
    EXPECT_TRUE(lines.Has("Color schemes: wrote content/schemes/Dusk.json from the current values of its materials"))
        << lines.All();
    // The JSON library compares numbers by value, so the integers here match whether the file
    // holds 1 or 1.0.
    EXPECT_EQ(Document("schemes/Dusk.json")["materialOverrides"][0]["overrides"][0]["value"],
              nlohmann::json::parse(R"({"r": 0, "g": 1, "b": 0, "a": 1})"));

    object.SetActive(false);
    // If the disabled manager's scheme were written too, blue would become 1 in the file. It stays
    // 0 from the green written before.
    floor->SetColor(kBlue);
    ColorSchemesManager::LoadSchemeValues();
    EXPECT_EQ(Document("schemes/Dusk.json")["materialOverrides"][0]["overrides"][0]["value"]["b"], 0) << "disabled";
}

TEST_F(AuthoredSchemeTest, BrokenEntriesAndFilesAreReportedAndTheRestLoads) {
    // Holds an unknown field, an override type that is not known, a type that exists but is no
    // override, and one good entry after them.
    content.Write("schemes/Broken.json", R"({"type": "ColorScheme", "note": 1e300, "materialOverrides": [
      {"material": "materials/Wall.json", "overrides": [{"type": "SizeOverride"}, {"type": "Material"},
                                                       {"type": "ColorOverride", "value": {"r": 0, "g": 0, "b": 1}}]}]})");
    const LogCapture errors(LogLevel::Error);
    ColorScheme* scheme = Load("schemes/Broken.json");
    ASSERT_NE(scheme, nullptr);
    EXPECT_TRUE(errors.Has("materialOverrides[0].overrides[0].type")) << errors.All();
    EXPECT_TRUE(errors.Has("materialOverrides[0].overrides[1].type")) << errors.All();
    scheme->ApplyScheme();
    // The good third entry still applies despite the two before it. It names no property and no
    // alpha, so _Color and an alpha of 1 are filled in, which makes it equal to kBlue.
    EXPECT_EQ(content.Assets().Load<Material>("materials/Wall.json")->GetColor(), kBlue);
    EXPECT_TRUE(errors.Has("note: unknown field")) << errors.All();

    // Written back, what could not be read would be lost: the file is left as it is.
    const nlohmann::json before = Document("schemes/Broken.json");
    std::string error;
    EXPECT_FALSE(ColorScheme::RewriteWithCurrentValues(content.Assets(), "schemes/Broken.json", error));
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the text. The first problem found is the one it names.
    EXPECT_EQ(error.rfind("content/schemes/Broken.json: not written, it does not load cleanly: "
                          "materialOverrides[0].overrides[0].type: ",
                          0),
              0u)
        << error;
    EXPECT_EQ(Document("schemes/Broken.json"), before);

    // This file loads without trouble but is of another type, so it gets a different message. The
    // path below climbs out of the content folder and is refused for that reason.
    EXPECT_FALSE(ColorScheme::RewriteWithCurrentValues(content.Assets(), "materials/Wall.json", error));
    EXPECT_NE(error.find("content/materials/Wall.json: holds no ColorScheme"), std::string::npos) << error;
    EXPECT_FALSE(ColorScheme::RewriteWithCurrentValues(content.Assets(), "../outside.json", error));
    EXPECT_NE(error.find("not a path inside the content folder"), std::string::npos) << error;
}

// Each shipped environment recolours its floor through its scheme when it loads.
TEST_F(ColorSchemeTest, ShippedEnvironmentsApplyTheirSchemes) {
    // Points the main database at the shipped content, with newly loaded materials that earlier
    // tests have not changed.
    AssetDatabase::ResetMain(Application::ContentPath());
    const LogCapture errors(LogLevel::Error);
    const struct {
        const char* scene;
        const char* scheme;
        const char* floor;
    } environments[] = {{"environments/TestEnvironment1.json", "schemes/Meadow.json", "models/materials/MeadowFloor.json"},
                        {"environments/TestEnvironment2.json", "schemes/Dusk.json", "models/materials/DuskFloor.json"}};
    for (const auto& e : environments) {
        auto* scheme = AssetDatabase::Main().Load<ColorScheme>(e.scheme);
        auto* floor = AssetDatabase::Main().Load<Material>(e.floor);
        ASSERT_TRUE(scheme && floor) << e.scheme;
        ASSERT_FALSE(scheme->MaterialOverrides().empty());
        ASSERT_EQ(scheme->MaterialOverrides()[0].GetMaterial(), floor);
        // The reference cast throws if the first entry is not a colour, and at(0) throws if there
        // is none, so either change to the shipped scheme fails the test here.
        const auto& colour = dynamic_cast<const ColorOverride&>(*scheme->MaterialOverrides()[0].GetOverrides().at(0));
        // Magenta replaces whatever colour the floor had, so finding the scheme's value after the
        // scene loads shows that loading applied it, not that the floor already had it.
        floor->SetColor(colour.ShaderPropertyPath(), Color::Magenta());
        ASSERT_NE(SceneLoader::LoadScene(e.scene), nullptr) << e.scene;
        EXPECT_EQ(floor->GetColor(colour.ShaderPropertyPath()), colour.TypedValue()) << e.scene;
    }
    EXPECT_TRUE(errors.Empty()) << errors.All();
    // The main database outlives this test, so it is reset once more after the floors have been
    // recoloured.
    AssetDatabase::ResetMain(Application::ContentPath());
}

}  // namespace
}  // namespace tether::test
