#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace tether::app {
namespace {

ParseResult Parse(std::vector<std::string> args, std::string env = "") {
    return ParseCommandLine(args, env, "/content");
}

TEST(CommandLineTest, ReadsEveryOption) {
    auto r = Parse({"--headless", "--frames", "120", "--data-dir", "/tmp/d", "--content", "/c", "--screenshot",
                    "shot.png", "--autoplay"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_EQ(r.options.frames, 120);
    EXPECT_EQ(r.options.dataDir, "/tmp/d");
    EXPECT_EQ(r.options.contentDir, "/c");
    EXPECT_EQ(r.options.screenshot, "shot.png");
}

TEST(CommandLineTest, DataFolderFromFlagThenEnvironmentThenDefault) {
    EXPECT_EQ(Parse({"--data-dir", "/flag"}, "/env").options.dataDir, "/flag");
    EXPECT_EQ(Parse({}, "/env").options.dataDir, "/env");
    EXPECT_EQ(Parse({}).options.dataDir, DefaultDataDir());
    EXPECT_EQ(Parse({}).options.contentDir, "/content");
}

TEST(CommandLineTest, BadInputNamesTheProblem) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--frames"}, "--frames"},          {{"--frames", "ten"}, "ten"},     {{"--frames", "5x"}, "5x"},
        {{"--frames", "-1"}, "-1"},          {{"--data-dir"}, "--data-dir"}, {{"--fly"}, "--fly"},
        {{"--screenshot", ""}, "--screenshot"},
    };
    for (const auto& c : cases) {
        auto r = Parse(c.args);
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    }
}

}  // namespace
}  // namespace tether::app
