/*
 * Exercises small value types and helper functions: identifiers, optional values, lists, type
 * names, number formatting, clamping and singletons. The greater part runs on local values without
 * an engine, with tables of inputs and results where edge cases matter. `ReadAuthored` passes JSON
 * through a type's serializer and hands back the value together with any errors, so both good and
 * bad authored data can be checked. The fixtures at the end start an engine, since grids, sprites
 * and singletons are tested there with live objects.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

#include "core/BoundsExt.h"
#include "core/CollectionExt.h"
#include "core/ColorExt.h"
#include "core/DropdownList.h"
#include "core/GUIDField.h"
#include "core/GraphicExt.h"
#include "core/IntegerExt.h"
#include "core/LayerMaskExt.h"
#include "core/LayoutGroupExt.h"
#include "core/MonoSingleton.h"
#include "core/Optional.h"
#include "core/SerializableType.h"
#include "core/SingleExt.h"
#include "core/Stat.h"
#include "engine/reflect/Serializer.h"
#include "engine/core/Transform.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineTest.h"

namespace tether {

// A minimal singleton to test with. It passes itself to the base template, so the instance it
// shares belongs to this type alone.
class MusicPlayer final : public MonoSingleton<MusicPlayer> {
    TETHER_TYPE(MusicPlayer, MonoSingleton<MusicPlayer>)

public:
    // Set in the constructor because the component wakes inside `AddComponent` on an active
    // object. A flag set by the caller afterwards would come too late to move the object to the
    // persistent scene.
    MusicPlayer() { persistent = true; }
};
TETHER_REGISTER(MusicPlayer) {}

namespace {

// 36 characters: lowercase hexadecimal digits in groups 8-4-4-4-12.
bool IsGuidText(const std::string& text) {
    // Checking the length first makes the fixed positions below meaningful. Hyphens belong after 8
    // characters and then after each further 4, counting the hyphens themselves: 8, 13, 18 and 23.
    // Everywhere else a lowercase hexadecimal digit is required, so uppercase fails.
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = text[i];
        if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

TEST(GUIDField, DefaultHasFreshLowercaseGuidAndPlaceholderId) {
    const GUIDField a = GUIDField::Default();
    EXPECT_TRUE(IsGuidText(a.Guid())) << a.Guid();
    EXPECT_EQ(a.UserDefinedId(), "NO_ID");
    EXPECT_FALSE(a.UsingUserDefinedId());
    EXPECT_EQ(a.Value(), a.Guid());

    // A set drops duplicates, so a single repeated GUID would leave fewer than 1000 entries.
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) seen.insert(GUIDField::NewGUID());
    EXPECT_EQ(seen.size(), 1000u);
}

// Setting the id also turns its use on, with no separate switch to flip. The GUID is kept
// underneath, and a copy carries both.
TEST(GUIDField, UserDefinedIdReplacesTheGuidEverywhere) {
    GUIDField field = GUIDField::Default();
    field.SetUserDefinedID("level_01");
    EXPECT_EQ(field.Value(), "level_01");
    EXPECT_EQ(field.ToString(), "level_01");
    EXPECT_EQ(static_cast<const std::string&>(field), "level_01");
    const GUIDField copy = field;
    EXPECT_EQ(copy, field);
    EXPECT_EQ(copy.Guid(), field.Guid());
}

TEST(GUIDField, ValidateFillsOnlyWhatIsEmpty) {
    // Unlike `Default()`, plain construction leaves the GUID empty, and `Validate` has to supply
    // it. On a complete field it must change nothing, since a new GUID would break anything that
    // refers to the old one.
    GUIDField empty;
    empty.Validate();
    EXPECT_TRUE(IsGuidText(empty.Guid()));
    EXPECT_EQ(empty.UserDefinedId(), "NO_ID");

    GUIDField authored = GUIDField::Default();
    authored.SetUserDefinedID("kept");
    const std::string guid = authored.Guid();
    authored.Validate();
    EXPECT_EQ(authored.Guid(), guid);
    EXPECT_EQ(authored.Value(), "kept");
}

TEST(Optional, ConvertsToValueAndSwitch) {
    Optional<int> five(5);
    EXPECT_EQ(static_cast<int>(five), 5);
    EXPECT_TRUE(static_cast<bool>(five));

    // The callbacks add the value instead of counting calls, so 5 proves one call with the right
    // argument. A second call while switched off would make it 10.
    int calls = 0;
    five.IfEnabled([&](int v) { calls += v; });
    five.enabled = false;
    five.IfEnabled([&](int v) { calls += v; });
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(static_cast<int>(five), 5);  // kept while off
    EXPECT_FALSE(static_cast<bool>(five));
}

// Values given without a text are listed under their printed form, so 3 appears as "3". Converting
// to `std::any` keeps order and texts, and each value can be read back only as the type it was
// stored with.
TEST(DropdownList, ListsValuesUnderTheirTextAndConverts) {
    DropdownList<int> list(std::vector<int>{3, 7});
    list.Add("eleven", 11);
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list[0].first, "3");
    EXPECT_EQ(list[2].first, "eleven");

    const auto erased = static_cast<DropdownList<std::any>>(list);
    ASSERT_EQ(erased.Count(), 3u);
    EXPECT_EQ(std::any_cast<int>(erased[1].second), 7);
}

// The list keeps its length, and the places freed on the right are filled with the default value:
// a shift by 3 turns 1, 2, 3, 4 into 4, 0, 0, 0. Shifts of the full length or more clear it, and a
// negative shift does nothing.
TEST(CollectionExt, ShiftLeft) {
    struct Case {
        int by;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {0, {1, 2, 3, 4}}, {1, {2, 3, 4, 0}}, {3, {4, 0, 0, 0}}, {4, {0, 0, 0, 0}}, {9, {0, 0, 0, 0}}, {-2, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so one shift cannot affect the next.
        std::vector<int> list{1, 2, 3, 4};
        EXPECT_EQ(CollectionExt::ShiftLeft(list, c.by), c.expected) << "by " << c.by;
    }
}

TEST(CollectionExt, GetRandomPicksAnElementOrDefault) {
    // An empty list has nothing to pick and yields the type's default value, which is 0 for an
    // int.
    EXPECT_EQ(CollectionExt::GetRandom(std::vector<int>{}), 0);
    const std::vector<int> list{4, 5, 6};
    std::set<int> seen;
    // With three equally likely values, the chance that 200 picks miss one of them is about 1 in
    // 10^34, so the test does not fail by bad luck.
    for (int i = 0; i < 200; ++i) seen.insert(CollectionExt::GetRandom(list));
    EXPECT_EQ(seen, (std::set<int>{4, 5, 6}));
}

// The clamps take their argument by reference: they return the result and also write it back into
// the variable.
TEST(SmallOperations, ClampsStoreBackAndMinWinsFirst) {
    float x = 5.0f;
    EXPECT_EQ(SingleExt::Clamp(x, 0.0f, 2.0f), 2.0f);
    EXPECT_EQ(x, 2.0f);
    float y = -1.0f;
    EXPECT_EQ(SingleExt::Clamp01(y), 0.0f);
    float inverted = 0.0f;
    EXPECT_EQ(SingleExt::Clamp(inverted, 3.0f, 1.0f), 1.0f);  // raised to min, then capped at max
    EXPECT_FLOAT_EQ(SingleExt::Root(27.0f, 3.0f), 3.0f);
    // Taken literally, a degree of 0.5 would square the number and give 25. The result is 5, the
    // same as for degree 1, so degrees below 1 have no such effect.
    EXPECT_FLOAT_EQ(SingleExt::Root(5.0f, 0.5f), 5.0f);
}

TEST(SmallOperations, FlexibleGridDimensions) {
    const Vector2 padding{10.0f, 10.0f}, spacing{5.0f, 5.0f}, cell{100.0f, 50.0f};
    // (20 - 10 + 5) / 105 is well under one cell, but a grid is never reported with fewer than one
    // column or row.
    EXPECT_EQ(LayoutGroupExt::GetFlexibleDimensions({20.0f, 20.0f}, padding, spacing, cell), Vector2Int(1, 1));
    // (325 - 10 + 5) / 105 = 3.05 across; (175 - 10 + 5) / 55 = 3.09 down.
    EXPECT_EQ(LayoutGroupExt::GetFlexibleDimensions({325.0f, 175.0f}, padding, spacing, cell), Vector2Int(3, 3));
    // Exactly four cells wide: the small tolerance keeps the last one.
    EXPECT_EQ(LayoutGroupExt::GetFlexibleDimensions({425.0f, 50.0f}, {0, 0}, spacing, cell), Vector2Int(4, 1));
    // Cell and spacing are both zero, which would mean dividing by zero. The answer is a 1 x 1
    // grid.
    EXPECT_EQ(LayoutGroupExt::GetFlexibleDimensions({100.0f, 100.0f}, {0, 0}, {0, 0}, {0, 0}), Vector2Int(1, 1));
}

// The unit changes before 1024 is reached: 512 is still in bytes, while 600 becomes 600 / 1024 =
// 0.6KB. In the same way 1023 terabytes show as 1.0PB. Petabytes are the largest unit, so 5000 of
// them stay as they are, with a thousands separator.
TEST(SmallOperations, FormatAsSize) {
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "0.0Bytes"},     {512, "512.0Bytes"},  {600, "0.6KB"},         {1536, "1.5KB"},
        {1048576, "1.0MB"}, {500000000, "476.8MB"}, {1023LL << 40, "1.0PB"}, {5000LL << 50, "5,000.0PB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(IntegerExt::FormatAsSize(bytes), text) << bytes;
}

// The first number is divided by the second, and the result is wrapped into the range given by the
// third: 7 / 2 gives slot 3, which wraps to 0, and 5 / 2 gives 2.
TEST(SmallOperations, IndicesAndLayers) {
    EXPECT_EQ(IntegerExt::MapAsIndex(7, 2, 3), 0);   // slot 3 wraps to 0
    EXPECT_EQ(IntegerExt::MapAsIndex(5, 2, 3), 2);
    EXPECT_EQ(IntegerExt::MapAsIndex(-1, 1, 3), 2);  // never negative
    EXPECT_TRUE(LayerMaskExt::ContainsLayer(0b1010u, 3));
    EXPECT_FALSE(LayerMaskExt::ContainsLayer(0b1010u, 2));
    // A mask has 32 bits, so layer 40 is in none, even with every bit set. Shifting by 40 would be
    // undefined in C++.
    EXPECT_FALSE(LayerMaskExt::ContainsLayer(~0u, 40));
    EXPECT_EQ(LayerMaskExt::GetSingleLayer(1u << 9), 9);
    // Two bits are set, so there is no single layer to name and the answer is -1.
    EXPECT_EQ(LayerMaskExt::GetSingleLayer(0b11u), -1);
}

TEST(SmallOperations, ColoursAndBounds) {
    const Color c(0.2f, 0.4f, 0.6f, 0.5f);
    // An empty argument leaves its channel as it was, and trailing ones may be left out, so a lone
    // 1.0 changes only red.
    EXPECT_EQ(ColorExt::With(c, {}, {}, {}, 1.0f), Color(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(ColorExt::With(c, 1.0f), Color(1.0f, 0.4f, 0.6f, 0.5f));
    // Only the colour channels are multiplied. Alpha stays at 0.5, and results are not capped at
    // 1, as blue shows.
    EXPECT_EQ(ColorExt::Mult(Color(0.5f, 0.25f, 1.0f, 0.5f), 2.0f), Color(1.0f, 0.5f, 2.0f, 0.5f));

    // Bounds are given as centre and size, so the room runs from -5 to 5 on each axis. A box of
    // size 2 at x = 4 ends exactly at 5 and counts as inside, while at 4.5 it ends at 5.5.
    const Bounds room({0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f});
    EXPECT_TRUE(BoundsExt::Encapsulates(room, Bounds({4.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f})));   // touching a face
    EXPECT_FALSE(BoundsExt::Encapsulates(room, Bounds({4.5f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f})));  // pokes out
}

TEST(SerializableType, ResolvesRegisteredNamesAndCaches) {
    const SerializableType& component = SerializableType::ComponentType();
    EXPECT_EQ(component.Get(), &Component::StaticType());
    EXPECT_EQ(component.TypeString(), "Component");
    EXPECT_EQ(component.ToString(), "SerializableType asm tether t Component");
    EXPECT_EQ(SerializableType::ObjectType().Get(), &Object::StaticType());

    // An unregistered name resolves to null without an error. Setting a type afterwards replaces
    // that result, so the failed lookup does not stick.
    SerializableType unknown("NoSuchType", "tether");
    EXPECT_EQ(unknown.Get(), nullptr);
    unknown.Set(Transform::StaticType());
    EXPECT_EQ(static_cast<const TypeInfo*>(unknown), &Transform::StaticType());
}

// Reads `text` into a value of type T through its serializer; the errors land in `errors`.
template <typename T>
T ReadAuthored(const std::string& text, T value, std::vector<std::string>* errors = nullptr) {
    // The name given here stands at the start of each reported error. Fields absent from the JSON
    // keep what the passed-in value held, and a bad field is reported in the context.
    SerializeContext ctx("test.json");
    Serializer<T>::Read(nlohmann::json::parse(text), value, ctx);
    if (errors) *errors = ctx.Errors();
    return value;
}

TEST(AuthoredCoreValues, ReadFromJson) {
    const GUIDField id = ReadAuthored<GUIDField>(
        R"({"guid": "0f8fad5b-d9cb-469f-a165-70867728950e", "userDefinedId": "boss", "usingUserDefinedId": true})", {});
    EXPECT_EQ(id.Guid(), "0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(id.Value(), "boss");

    const Optional<float> speed = ReadAuthored<Optional<float>>(R"({"enabled": true, "value": 2.5})", {});
    EXPECT_TRUE(static_cast<bool>(speed));
    EXPECT_EQ(speed.value, 2.5f);
    std::vector<std::string> errors;
    // The text "many" is not a number, so the starting value 3 survives. The single error names
    // the source and then the offending field.
    const Optional<int> kept = ReadAuthored<Optional<int>>(R"({"value": "many"})", Optional<int>(3), &errors);
    EXPECT_EQ(kept.value, 3) << "a bad value leaves the field as it was";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("test.json: value:"), std::string::npos) << errors[0];

    Stat health = ReadAuthored<Stat>(R"({"baseValue": 80})", Stat(1.0f));
    EXPECT_EQ(health.Value(), 80.0f);

    SerializableType type = SerializableType::ComponentType();
    // Resolves the old name first, so there is a stored result that could wrongly survive the read
    // below.
    type.Get();
    type = ReadAuthored<SerializableType>(R"({"type": "Transform", "assembly": "tether"})", type);
    EXPECT_EQ(type.Get(), &Transform::StaticType()) << "reading a new name resolves afresh";
}

class GridAndImageTest : public test::EngineTest {};

TEST_F(GridAndImageTest, FlexibleDimensionsOfAGridLayout) {
    GameObject& object = GameObject::Create("grid");
    // The padding takes 10 each way, so (330 - 10 + 5) / 105 = 3.1 across and (180 - 10 + 5) / 55
    // = 3.2 down, both rounded down to 3. Obeying the one-column constraint would give a different
    // answer.
    object.AddComponent<RectTransform>().SetSizeDelta({330.0f, 180.0f});
    GridLayoutGroup& grid = object.AddComponent<GridLayoutGroup>();
    grid.SetPadding({6.0f, 4.0f, 7.0f, 3.0f});  // 10 across, 10 down
    grid.SetSpacing({5.0f, 5.0f});
    grid.SetCellSize({100.0f, 50.0f});
    grid.SetConstraint(GridConstraint::FixedColumnCount, 1);  // not what fits, so not read
    EXPECT_EQ(LayoutGroupExt::GetFlexibleDimensions(grid), Vector2Int(3, 3));
    grid.SetCellSize({400.0f, 400.0f});
    EXPECT_EQ(LayoutGroupExt::GetFlexibleDimensions(grid), Vector2Int(1, 1)) << "smaller than one cell";
}

// Each call returns the same sprite, so callers share one object. Its texture is a single pixel
// with zero alpha.
TEST_F(GridAndImageTest, OneSharedTransparentSprite) {
    Sprite& sprite = GraphicExt::TransparentSprite();
    EXPECT_EQ(&GraphicExt::TransparentSprite(), &sprite);
    ASSERT_NE(sprite.GetTexture(), nullptr);
    EXPECT_EQ(sprite.GetTexture()->Width(), 1);
    EXPECT_EQ(sprite.GetTexture()->Height(), 1);
    EXPECT_EQ(sprite.GetTexture()->GetPixel(0, 0).a, 0.0f);
}

class MonoSingletonTest : public test::EngineTest {};

// The first instance claims the shared slot as soon as it is added, and being persistent its
// object moves to the engine's persistent scene.
TEST_F(MonoSingletonTest, SecondInstanceDestroysItsOwnObject) {
    GameObject& first = GameObject::Create("music");
    MusicPlayer& player = first.AddComponent<MusicPlayer>();
    EXPECT_EQ(MusicPlayer::Instance(), &player);
    EXPECT_EQ(first.GetScene(), &engine->PersistentScene());

    GameObject& second = GameObject::Create("music (copy)");
    // This instance wakes during the call, finds the slot taken and marks its whole object for
    // destruction. The object disappears with the next frame, and its teardown must leave the
    // first instance registered.
    second.AddComponent<MusicPlayer>();
    EXPECT_TRUE(second.IsDestroying());
    Frames(1);
    EXPECT_EQ(MusicPlayer::Instance(), &player);
    EXPECT_EQ(GameObject::Find("music (copy)"), nullptr);

    // Removing the owner at once must clear the static instance, which would otherwise go on
    // pointing at a destroyed component.
    engine->DestroyImmediate(first);
    EXPECT_FALSE(MusicPlayer::IsOnScene());
}

}  // namespace
}  // namespace tether
