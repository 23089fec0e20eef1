#include <gtest/gtest.h>

#include <string>

#include "engine/core/RichText.h"

namespace tether::test {
namespace {

TEST(RichTextTest, StripRemovesTheKnownTagsAndKeepsEveryOtherCharacter) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"<b><color=yellow>LevelProgression</color></b>: loaded", "LevelProgression: loaded"},
        {"<i>a</i><u>b</u><s>c</s><size=14>d</size>", "abcd"},
        {"<color=#ff8000aa>warm</color> <color=\"red\">quoted</color>", "warm quoted"},
        {"1 < 2 > 0, <br>, <b, <color>, </color=red>, <sizes=3>", "1 < 2 > 0, <br>, <b, <color>, </color=red>, <sizes=3>"},
        {"unclosed <b>bold", "unclosed bold"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(RichText::Strip(c.in), c.out) << c.in;
}

TEST(RichTextTest, AnsiDrawsStylesAndColoursAndRestoresTheOuterColour) {
    EXPECT_EQ(RichText::ToAnsi("<b><color=yellow>Level</color></b>: x"),
              "\x1b[1m\x1b[38;2;255;255;0mLevel\x1b[39m\x1b[22m: x\x1b[0m");
    // A nested colour gives way to the outer one; an unknown name keeps the outer one.
    EXPECT_EQ(RichText::ToAnsi("<color=#102030>a<color=red>b</color>c<color=nope>d</color></color>"),
              "\x1b[38;2;16;32;48ma\x1b[38;2;255;0;0mb\x1b[38;2;16;32;48mc\x1b[38;2;16;32;48md\x1b[38;2;16;32;48m"
              "\x1b[39m\x1b[0m");
    // Text without markup is untouched: no reset is added.
    EXPECT_EQ(RichText::ToAnsi("plain < text"), "plain < text");
    EXPECT_EQ(RichText::ToAnsi("<size=20>big</size>"), "big");  // size has no terminal form
}

}  // namespace
}  // namespace tether::test
