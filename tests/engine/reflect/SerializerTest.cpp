/*
 * Checks that Serializer turns authored JSON into C++ values and back, and that bad input is
 * reported without spoiling the rest. Sample holds fields of many kinds, and the registrations
 * bind each field to its JSON key, some with limits. Reading fills a Sample from a document and
 * collects messages in a SerializeContext, so the tests look at the context as well as the values.
 * The error table feeds one bad document per case and expects one message that names the path. The
 * round-trip tests read their own output back.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Rotation.h"
#include "engine/reflect/Serializer.h"

namespace tether {
namespace {

enum class Color { Red, Green, Blue };
// With a name table, Color is written by name, and an unknown name is answered with this list.
// Unnamed has none and goes by number, so 2 is C.
TETHER_ENUM_NAMES(Color, {Color::Red, "Red"}, {Color::Green, "Green"}, {Color::Blue, "Blue"})
enum class Unnamed : std::uint8_t { A, B, C };

// The base of a polymorphic family: JSON picks the concrete class through "type". The second
// argument of TETHER_TYPE names the base, void for a root.
class Shape : public Reflected {
    TETHER_TYPE(Shape, void)
public:
    virtual float Area() const = 0;
};
class Circle final : public Shape {
    TETHER_TYPE(Circle, Shape)
public:
    // The factor is 3, so radius 2 gives 12 and radius 0.5 gives 0.75, the areas the read test
    // expects.
    float Area() const override { return 3.0f * radius * radius; }
    float radius = 1.0f;
};
class Square final : public Shape {
    TETHER_TYPE(Square, Shape)
public:
    float Area() const override { return side * side; }
    float side = 1.0f;
    std::unique_ptr<Shape> inner;  // owned values nest
};
// Registered but not derived from Shape, so naming it where a Shape is wanted must be refused.
class Unrelated final : public Reflected {
    TETHER_TYPE(Unrelated, void)
};

struct Spring {
    TETHER_VALUE_TYPE(Spring)
    float stiffness = 10.0f;
    std::optional<float> damper;
    bool operator==(const Spring&) const = default;
};

// Sorts what was authored once its fields are read.
struct SortedList {
    TETHER_VALUE_TYPE(SortedList)
    std::vector<int> values;
    // Has to run after values is filled: sorting earlier would leave [3, 1, 2] as authored.
    void OnLoaded() { std::sort(values.begin(), values.end()); }
};

// The defaults matter: a key that is missing or refused leaves its field as it was, and the limit
// messages quote that value, as in "using 8" for capacity.
struct Sample {
    TETHER_VALUE_TYPE(Sample)
    bool flag = false;
    int count = 0;
    // Holds -128 to 127, so 300 is a whole number that still has to be refused.
    std::int8_t small = 0;
    // Must take 2^64 - 1 exactly, which a double cannot hold, so the value may not pass through
    // one.
    std::uint64_t big = 0;
    float mass = 0.0f;
    double precise = 0.0;
    Color color = Color::Red;
    Unnamed unnamed = Unnamed::A;
    std::string name;
    Vector2 size{0.0f};
    Vector3 position{0.0f};
    Vector4 tint{0.0f};
    Vector2Int cell{0};
    Vector3Int voxel{0};
    Quaternion rotation = kQuaternionIdentity;
    std::vector<int> list;
    std::array<float, 3> fixed{};
    std::optional<int> maybe;
    std::map<std::string, Spring> springs;
    Spring spring;
    // Owns its elements; a JSON null becomes a null pointer that keeps its place.
    std::vector<std::unique_ptr<Shape>> shapes;
    // vector<bool> packs its bits and hands out proxies, so an element cannot be read through a
    // bool reference.
    std::vector<bool> bits;
    SortedList sorted;
    // Fields with limits.
    int capacity = 8;
    int iterations = 4;
    float weight = 1.0f;
    Vector3 extent{1.0f};
};

TETHER_REGISTER(Shape) {}
TETHER_REGISTER(Circle) { type.Field("radius", &Circle::radius); }
TETHER_REGISTER(Square) {
    type.Field("side", &Square::side);
    type.Field("inner", &Square::inner);
}
TETHER_REGISTER(Unrelated) {}
TETHER_REGISTER(Spring) {
    type.Field("stiffness", &Spring::stiffness);
    type.Field("damper", &Spring::damper);
}
TETHER_REGISTER(Sample) {
    // The string is the JSON key: a key with no Field line here is reported as an unknown field of
    // Sample.
    type.Field("flag", &Sample::flag);
    type.Field("count", &Sample::count);
    type.Field("small", &Sample::small);
    type.Field("big", &Sample::big);
    type.Field("mass", &Sample::mass);
    type.Field("precise", &Sample::precise);
    type.Field("color", &Sample::color);
    type.Field("unnamed", &Sample::unnamed);
    type.Field("name", &Sample::name);
    type.Field("size", &Sample::size);
    type.Field("position", &Sample::position);
    type.Field("tint", &Sample::tint);
    type.Field("cell", &Sample::cell);
    type.Field("voxel", &Sample::voxel);
    type.Field("rotation", &Sample::rotation);
    type.Field("list", &Sample::list);
    type.Field("fixed", &Sample::fixed);
    type.Field("maybe", &Sample::maybe);
    type.Field("springs", &Sample::springs);
    type.Field("spring", &Sample::spring);
    type.Field("shapes", &Sample::shapes);
    type.Field("bits", &Sample::bits);
    type.Field("sorted", &Sample::sorted);
    // Count(100) refuses -1 and takes 100; Between(1, 10) refuses 0 and takes 10; Positive refuses
    // 0, while NotNegative takes it and looks at each component of a vector.
    type.Field("capacity", &Sample::capacity, FieldLimits::Count(100));
    type.Field("iterations", &Sample::iterations, FieldLimits::Between(1, 10));
    type.Field("weight", &Sample::weight, FieldLimits::Positive());
    type.Field("extent", &Sample::extent, FieldLimits::NotNegative());
}
TETHER_REGISTER(SortedList) { type.Field("values", &SortedList::values); }

// Leaves out the four fields with limits, which therefore keep their defaults. "right" is empty
// and the last shape is null: both are valid input.
const char* kAuthored = R"({
    "flag": true, "count": -7, "small": -128, "big": 18446744073709551615, "mass": 2.5,
    "precise": 0.1, "color": "Blue", "unnamed": 2, "name": "saw",
    "size": [1, 2], "position": [1, 2, 3], "tint": [0.1, 0.2, 0.3, 1], "cell": [4, 5], "voxel": [6, 7, 8],
    "rotation": [0, 90, 0], "list": [3, 2, 1], "fixed": [1.5, 2.5, 3.5], "maybe": 4,
    "springs": {"left": {"stiffness": 5, "damper": 0.5}, "right": {}},
    "spring": {"stiffness": 2.0},
    "shapes": [{"type": "Circle", "radius": 2},
               {"type": "Square", "side": 3, "inner": {"type": "Circle", "radius": 0.5}}, null],
    "bits": [true, false, true],
    "sorted": {"values": [3, 1, 2]}
})";

TEST(Serializer, ReadsEveryValueKindFromAuthoredJson) {
    Sample s;
    SerializeContext ctx("sample.json");
    Serializer<Sample>::Read(nlohmann::json::parse(kAuthored), s, ctx);
    ASSERT_FALSE(ctx.HasErrors()) << ctx.Errors().front();

    EXPECT_TRUE(s.flag);
    EXPECT_EQ(s.count, -7);
    EXPECT_EQ(s.small, -128);
    EXPECT_EQ(s.big, 18446744073709551615ull);
    EXPECT_FLOAT_EQ(s.mass, 2.5f);
    EXPECT_DOUBLE_EQ(s.precise, 0.1);
    EXPECT_EQ(s.color, Color::Blue);
    EXPECT_EQ(s.unnamed, Unnamed::C);
    EXPECT_EQ(s.name, "saw");
    EXPECT_EQ(s.size, Vector2(1, 2));
    EXPECT_EQ(s.position, Vector3(1, 2, 3));
    EXPECT_EQ(s.tint, Vector4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(s.cell, Vector2Int(4, 5));
    EXPECT_EQ(s.voxel, Vector3Int(6, 7, 8));
    // Euler degrees: 90 about up turns forward (+Z) to +X.
    const Vector3 forward = s.rotation * kVector3Forward;
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
    EXPECT_EQ(s.list, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(s.fixed, (std::array<float, 3>{1.5f, 2.5f, 3.5f}));
    EXPECT_EQ(s.maybe, 4);
    // The size is checked first because operator[] on a map inserts a missing key: without this
    // check a lost "right" would still equal Spring{}.
    ASSERT_EQ(s.springs.size(), 2u);
    EXPECT_EQ(s.springs["left"], (Spring{5.0f, 0.5f}));
    EXPECT_EQ(s.springs["right"], Spring{});  // defaults where nothing is authored
    EXPECT_EQ(s.spring, (Spring{2.0f, std::nullopt}));
    ASSERT_EQ(s.shapes.size(), 3u);
    EXPECT_FLOAT_EQ(s.shapes[0]->Area(), 12.0f);
    // The vector holds Shape pointers; the cast shows that "type" chose the class.
    auto* square = dynamic_cast<Square*>(s.shapes[1].get());
    ASSERT_NE(square, nullptr);
    EXPECT_FLOAT_EQ(square->side, 3.0f);
    ASSERT_NE(square->inner, nullptr);
    EXPECT_FLOAT_EQ(square->inner->Area(), 0.75f);
    EXPECT_EQ(s.shapes[2], nullptr);
    EXPECT_EQ(s.bits, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(s.sorted.values, (std::vector<int>{1, 2, 3}));  // OnLoaded ran after the fields
}

TEST(Serializer, WrittenValuesReadBackIdentically) {
    Sample original;
    {
        SerializeContext ctx;
        Serializer<Sample>::Read(nlohmann::json::parse(kAuthored), original, ctx);
        ASSERT_FALSE(ctx.HasErrors());
    }
    // An arbitrary rotation survives exactly: written as a quaternion, not as angles.
    original.rotation = glm::normalize(Quaternion(0.3f, -0.4f, 0.5f, 0.7f));
    SerializeContext ctx;
    nlohmann::json written;
    Serializer<Sample>::Write(written, original, ctx);
    EXPECT_EQ(written["color"], "Blue");
    EXPECT_EQ(written["unnamed"], 2);  // no name table: by number
    EXPECT_EQ(written["shapes"][1]["type"], "Square");

    Sample copy;
    Serializer<Sample>::Read(written, copy, ctx);
    ASSERT_FALSE(ctx.HasErrors()) << ctx.Errors().front();
    nlohmann::json rewritten;
    Serializer<Sample>::Write(rewritten, copy, ctx);
    // Sample has no operator==, so the two documents are compared. A field that Write dropped
    // would be missing from both and go unnoticed; the direct checks below cover that for rotation
    // and big.
    EXPECT_EQ(written, rewritten);
    EXPECT_EQ(copy.rotation, original.rotation);
    EXPECT_EQ(copy.big, original.big);
}

// JSON has no infinities: an unbreakable joint's break force must still survive a copy of its
// template, so infinities are written as strings, while NaN is never written as a number.
TEST(Serializer, InfinitiesRoundTripAsStringsAndNaNDoesNot) {
    struct Case {
        float value;
        nlohmann::json written;
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& c : {Case{inf, "Infinity"}, Case{-inf, "-Infinity"}, Case{2.5f, 2.5}}) {
        SerializeContext ctx;
        nlohmann::json written;
        Serializer<float>::Write(written, c.value, ctx);
        EXPECT_EQ(written, c.written);
        float back = 0.0f;
        Serializer<float>::Read(written, back, ctx);
        EXPECT_FALSE(ctx.HasErrors()) << ctx.Errors().front();
        EXPECT_EQ(back, c.value);
    }
    SerializeContext ctx;
    nlohmann::json written;
    Serializer<float>::Write(written, std::numeric_limits<float>::quiet_NaN(), ctx);
    // NaN comes out as null. Reading null into a float is an error and leaves the 1.0 in place, so
    // NaN does not survive the trip.
    EXPECT_TRUE(written.is_null());
    float back = 1.0f;
    Serializer<float>::Read(written, back, ctx);
    EXPECT_TRUE(ctx.HasErrors());
    EXPECT_EQ(back, 1.0f);
}

TEST(Serializer, EulerDegreesAndQuaternionObjectsAgree) {
    SerializeContext ctx;
    Quaternion fromEuler, fromObject;
    Serializer<Quaternion>::Read(nlohmann::json::array({30, 45, 60}), fromEuler, ctx);
    nlohmann::json object;
    // Write gives the object form with x, y, z and w, so the second read takes the other path.
    Serializer<Quaternion>::Write(object, EulerDegrees({30, 45, 60}), ctx);
    Serializer<Quaternion>::Read(object, fromObject, ctx);
    ASSERT_FALSE(ctx.HasErrors());
    // q and -q are the same rotation, hence the absolute value of the dot product.
    EXPECT_NEAR(std::abs(glm::dot(fromEuler, fromObject)), 1.0f, 1e-6f);
    // An authored quaternion that is not quite unit length is normalised.
    Quaternion rough;
    // The length is 2, so w becomes 2 / 2 = 1.
    Serializer<Quaternion>::Read(nlohmann::json{{"x", 0}, {"y", 0}, {"z", 0}, {"w", 2}}, rough, ctx);
    EXPECT_EQ(rough, kQuaternionIdentity);
}

struct BadCase {
    const char* json;
    const char* error;  // the whole message, after "bad.json: "
};

// Lets GoogleTest show a failing case by its JSON text.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.json; }

class SerializerErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(SerializerErrors, NameTheFieldAndKeepTheRest) {
    const BadCase& c = GetParam();
    nlohmann::json doc = nlohmann::json::parse(c.json);
    // A good value beside the bad one: it must still be read, as the last check shows. The
    // document has to be a JSON object for this line to work.
    doc["maybe"] = 9;
    Sample s;
    s.count = 42;
    SerializeContext ctx("bad.json");
    Serializer<Sample>::Read(doc, s, ctx);
    // Exactly one message per bad document. The conditional keeps back() from being called on an
    // empty list.
    ASSERT_EQ(ctx.Errors().size(), 1u) << (ctx.HasErrors() ? ctx.Errors().back() : "no error");
    EXPECT_EQ(ctx.Errors()[0], std::string("bad.json: ") + c.error);
    EXPECT_EQ(s.maybe, 9);
}

// Paths grow with nesting: names are joined by dots and indices stand in brackets, as in
// shapes[0].inner.radius. The largest float is about 3.4e38, so 1e39 parses as a double but does
// not fit mass. A value outside its limits is reported with the one that stays: capacity keeps 8,
// iterations 4, weight 1.0. A vector is refused as a whole, so extent stays [1, 1, 1] though one
// component is negative.
INSTANTIATE_TEST_SUITE_P(
    Table, SerializerErrors,
    ::testing::Values(
        BadCase{R"({"mass": "heavy"})", R"(mass: expected a number, got "heavy")"},
        BadCase{R"({"count": 2.5})", "count: expected a whole number, got 2.5"},
        BadCase{R"({"count": true})", "count: expected a whole number, got true"},
        BadCase{R"({"small": 300})", "small: 300 is out of range [-128, 127]"},
        BadCase{R"({"big": -1})", "big: -1 is out of range [0, 18446744073709551615]"},
        BadCase{R"({"flag": 1})", "flag: expected true or false, got 1"},
        BadCase{R"({"name": 5})", "name: expected a text, got 5"},
        BadCase{R"({"color": "Purple"})", R"(color: unknown Color "Purple" (one of: Red, Green, Blue))"},
        BadCase{R"({"unnamed": "B"})", R"(unnamed: expected a number (Unnamed has no names), got "B")"},
        BadCase{R"({"position": [1, 2]})", "position: expected an array of 3 numbers, got an array [1,2]"},
        BadCase{R"({"position": [1, "a", 3]})", R"(position[1]: expected a number, got "a")"},
        BadCase{R"({"rotation": {"x": 0, "y": 0, "z": 0}})", "rotation.w: missing component of the quaternion"},
        BadCase{R"({"rotation": "up"})",
                R"(rotation: expected Euler degrees [x, y, z] or {"x", "y", "z", "w"}, got "up")"},
        BadCase{R"({"fixed": [1, 2]})", "fixed: expected 3 elements, got 2"},
        BadCase{R"({"list": [1, "two"]})", R"(list[1]: expected a whole number, got "two")"},
        BadCase{R"({"springs": {"a": {"stiffness": "x"}}})", R"(springs.a.stiffness: expected a number, got "x")"},
        BadCase{R"({"spring": {"stifness": 1}})", "spring.stifness: unknown field of Spring"},
        BadCase{R"({"bogus": 1})", "bogus: unknown field of Sample"},
        BadCase{R"({"shapes": [{"type": "Circle"}, {"type": "Nope"}]})", R"(shapes[1].type: unknown type "Nope")"},
        BadCase{R"({"shapes": [{"type": "Unrelated"}]})", "shapes[0].type: Unrelated is not a Shape"},
        BadCase{R"({"shapes": [{"type": "Shape"}]})",
                R"(shapes[0]: Shape is abstract; name a concrete type in "type")"},
        BadCase{R"({"shapes": [{"type": "Square", "inner": {"type": "Circle", "radius": []}}]})",
                "shapes[0].inner.radius: expected a number, got an array []"},
        // Numbers a float cannot hold.
        BadCase{R"({"mass": 1e39})", "mass: 1e+39 is too large for a float"},
        BadCase{R"({"position": [0, -1e39, 0]})", "position[1]: -1e+39 is too large for a float"},
        // Limits: the value is refused and the field keeps what it had.
        BadCase{R"({"capacity": 2147483647})", "capacity: 2147483647 is above the limit of 100; using 8"},
        BadCase{R"({"capacity": -1})", "capacity: -1 must not be negative; using 8"},
        BadCase{R"({"iterations": 0})", "iterations: 0 must be at least 1; using 4"},
        BadCase{R"({"weight": 0})", "weight: 0 must be above 0; using 1.0"},
        BadCase{R"({"weight": -2.5})", "weight: -2.5 must be above 0; using 1.0"},
        BadCase{R"({"extent": [1, -2, 1]})", "extent: [1,-2,1] must not be negative; using [1.0,1.0,1.0]"}));

TEST(Serializer, LimitsAdmitTheirBoundsAndValuesBetween) {
    Sample s;
    SerializeContext ctx("limits.json");
    // Takes the upper bounds of capacity and iterations, zero for extent, and a weight just above
    // the excluded zero. 3.4e38 is just below the largest float, about 3.4028e38.
    Serializer<Sample>::Read(nlohmann::json::parse(R"({"capacity": 100, "iterations": 10, "weight": 1e-6,
        "extent": [0, 0, 0], "mass": 3.4e38})"), s, ctx);
    EXPECT_FALSE(ctx.HasErrors()) << (ctx.HasErrors() ? ctx.Errors().front() : "");
    EXPECT_EQ(s.capacity, 100);
    EXPECT_EQ(s.iterations, 10);
    EXPECT_FLOAT_EQ(s.weight, 1e-6f);
    EXPECT_EQ(s.extent, Vector3(0.0f));
    EXPECT_FLOAT_EQ(s.mass, 3.4e38f);
    // The limit given at registration can be looked up through the type's field table.
    const FieldInfo* capacity = Sample::StaticType().FindField("capacity");
    ASSERT_NE(capacity, nullptr);
    EXPECT_EQ(capacity->limits.max, 100.0);
}

TEST(Serializer, NamedEnumsAlsoReadNumbers) {
    SerializeContext ctx;
    Color c = Color::Red;
    Serializer<Color>::Read(1, c, ctx);
    EXPECT_EQ(c, Color::Green);
    EXPECT_STREQ(EnumToName(Color::Blue), "Blue");
    // Starts as Red, so finding Blue shows that the name was looked up and stored.
    Color parsed{};
    EXPECT_TRUE(EnumFromName("Blue", parsed));
    EXPECT_EQ(parsed, Color::Blue);
    EXPECT_FALSE(ctx.HasErrors());
}

}  // namespace
}  // namespace tether
