/*
 * Checks two helpers that must cope with very large or deep values: DescribeJson, which turns a
 * value into a short text, and CheckJsonDepth, which refuses documents nested too deep. Nested
 * builds the deep values for both. The first is tested through a table of makers and expected
 * texts, the second through a loop that compares its result with the errors gathered in the
 * context.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/reflect/SerializeContext.h"

namespace tether {
namespace {

// A value `levels` deep: each level an object {"a": ...} or an array [...] around the next.
nlohmann::json Nested(int levels, bool objects) {
    // Builds from the inside out, moving the value into each new layer, so no layer is copied or
    // walked. Nested(2, true) gives {"a":{"a":1}}.
    nlohmann::json value = 1;
    for (int i = 0; i < levels; ++i) {
        nlohmann::json outer = objects ? nlohmann::json::object() : nlohmann::json::array();
        if (objects) outer["a"] = std::move(value);
        else outer.push_back(std::move(value));
        value = std::move(outer);
    }
    return value;
}

// Made in the test: copying a deeply nested value recurses, and test parameters are copied.
struct Described {
    const char* name;
    nlohmann::json (*make)();
    std::string expected;
};

// GoogleTest calls this to print a parameter, so a failure shows the case's name.
void PrintTo(const Described& d, std::ostream* os) { *os << d.name; }

class DescribeJsonTable : public ::testing::TestWithParam<Described> {};

TEST_P(DescribeJsonTable, ShortensWithoutWalkingTheWholeValue) {
    EXPECT_EQ(DescribeJson(GetParam().make()), GetParam().expected);
}

// The long text is cut to one quote, 56 letters and three dots, 60 characters with no closing
// quote. The deep values show eight levels. The byte \xff is not valid UTF-8 and becomes U+FFFD,
// written here as its three bytes.
INSTANTIATE_TEST_SUITE_P(
    Table, DescribeJsonTable,
    ::testing::Values(
        Described{"text", [] { return nlohmann::json("heavy"); }, "\"heavy\""},
        Described{"number", [] { return nlohmann::json(2.5); }, "2.5"},
        Described{"small object", [] { return nlohmann::json{{"file", "a.json"}, {"n", {1, 2}}}; },
                  R"(an object {"file":"a.json","n":[1,2]})"},
        Described{"object nested 100000 deep", [] { return Nested(100000, true); },
                  R"(an object {"a":{"a":{"a":{"a":{"a":{"a":{"a":{"a":...)"},
        Described{"array nested 100000 deep", [] { return Nested(100000, false); }, "an array [[[[[[[[..."},
        Described{"wide array", [] { return nlohmann::json(std::vector<int>(1000000, 7)); },
                  "an array [7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,..."},
        Described{"long text", [] { return nlohmann::json(std::string(1000000, 'x')); }, "\"" + std::string(56, 'x') + "..."},
        Described{"invalid UTF-8 in a key", [] { return nlohmann::json{{"k\xff", 1}}; }, "an object {\"k\xef\xbf\xbd\":1}"}));

// Depth of an authored document is checked without recursing, at any depth.
TEST(CheckJsonDepth, NamesThePathOfTheFirstValueTooDeep) {
    struct Case {
        nlohmann::json document;
        std::size_t maxDepth;
        std::string expected;  // empty: accepted
    };
    // Levels: the root is 1, b 2, b[1] 3, c 4 and c[0] 5, so a limit of 5 passes and 4 stops at
    // c[0]. With 2 the path is b[1], not b[0], because a plain number adds no level.
    const nlohmann::json mixed = nlohmann::json::parse(R"({"a": 1, "b": [0, {"c": [[]]}]})");
    const Case cases[] = {
        {nlohmann::json(3), 1, ""},
        {nlohmann::json::array(), 1, ""},
        {mixed, 5, ""},
        {mixed, 4, "Doc.json: b[1].c[0]: nested deeper than 4 levels"},
        {mixed, 2, "Doc.json: b[1]: nested deeper than 2 levels"},
        {Nested(100000, false), kMaxJsonDepth, "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"},
    };
    for (const Case& c : cases) {
        SerializeContext ctx("Doc.json");
        const bool accepted = CheckJsonDepth(c.document, ctx, c.maxDepth);
        EXPECT_EQ(accepted, c.expected.empty()) << c.expected;
        if (c.expected.empty()) EXPECT_FALSE(ctx.HasErrors());
        else {
            ASSERT_EQ(ctx.Errors().size(), 1u);
            const std::string& line = ctx.Errors().front();
            // Compares the end of the line, so the very deep case need not spell out its path. The
            // min keeps the unsigned subtraction from wrapping when the line is the shorter one.
            EXPECT_EQ(line.substr(line.size() - std::min(line.size(), c.expected.size())), c.expected);
        }
    }
}

}  // namespace
}  // namespace tether
