/*
 * Checks the text form of Guid in both directions, the inputs Parse must refuse, and the layout
 * and spread of randomly made GUIDs.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/assets/Guid.h"

namespace tether {
namespace {

TEST(Guid, FormatsAndParsesTheHyphenatedLowercaseForm) {
    const auto g = Guid::Parse("0F8FAD5B-d9cb-469f-a165-70867728950e");
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->ToString(), "0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(g->Bytes()[0], 0x0f);
    EXPECT_EQ(g->Bytes()[15], 0x0e);
    EXPECT_EQ(Guid::Parse(g->ToString()), g);
    EXPECT_TRUE(Guid().IsEmpty());
    EXPECT_EQ(Guid().ToString(), "");

    // Refused in turn: empty text, a digit too few, a digit too many, a misplaced hyphen, a
    // non-hex letter, wrong separators and plain words.
    for (const char* bad : {"", "0f8fad5b-d9cb-469f-a165-70867728950", "0f8fad5b-d9cb-469f-a165-70867728950e0",
                            "0f8fad5bd-9cb-469f-a165-70867728950e", "0f8fad5b-d9cb-469f-a165-70867728950g",
                            "0f8fad5b_d9cb_469f_a165_70867728950e", "NO_ID"})
        EXPECT_FALSE(Guid::Parse(bad).has_value()) << bad;
}

TEST(Guid, RandomGuidsAreVersion4AndDistinct) {
    std::set<Guid> seen;
    int bitsSet[128] = {};
    constexpr int kCount = 2000;
    for (int i = 0; i < kCount; ++i) {
        const Guid g = Guid::NewRandom();
        const std::string text = g.ToString();
        ASSERT_EQ(text.size(), 36u);
        EXPECT_EQ(text[14], '4');
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
        EXPECT_TRUE(seen.insert(g).second);
        for (int b = 0; b < 128; ++b) bitsSet[b] += (g.Bytes()[b / 8] >> (b % 8)) & 1;
    }
    // Every bit that is not fixed by the version and variant is set in roughly half the GUIDs.
    for (int b = 0; b < 128; ++b) {
        const int byte = b / 8, bit = b % 8;
        const bool fixed = (byte == 6 && bit >= 4) || (byte == 8 && bit >= 6);
        if (fixed) continue;
        // With 2000 GUIDs a fair bit is set about 1000 times, with a standard deviation near 22.
        // The limits of 800 and 1200 lie about nine deviations away, so chance failures are
        // negligible while a stuck bit is caught.
        EXPECT_GT(bitsSet[b], kCount * 4 / 10) << "bit " << b;
        EXPECT_LT(bitsSet[b], kCount * 6 / 10) << "bit " << b;
    }
}

}  // namespace
}  // namespace tether
