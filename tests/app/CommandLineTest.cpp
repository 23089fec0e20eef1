/*
 * Checks how command-line arguments become options or an error text. The parsing tests go through
 * one helper that fixes the content folder and, unless told otherwise, leaves the environment's
 * data folder empty. An empty error means the arguments were accepted, so the tests of good input
 * look at the options and the tests of bad input look for a telling fragment of the message. The
 * last test checks folder messages against real entries on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/CommandLine.h"
#include "engine/core/Application.h"

namespace tether::app {
namespace {

// An empty `env` stands for no data folder from the environment: Parse({}) then yields
// DefaultDataDir(). "/content" is what contentDir becomes when no --content is given.
ParseResult Parse(std::vector<std::string> args, std::string env = "") {
    return ParseCommandLine(args, env, "/content");
}

TEST(CommandLineTest, ReadsEveryOption) {
    auto r = Parse({"--headless", "--frames", "120", "--data-dir", "/tmp/d", "--content", "/c", "--screenshot",
                    "shot.png", "--autoplay", "--remote-config", "/r/ab.json", "--load-scheme-values",
                    "schemes/Look.json", "--screen-report", "seen.json"});
    // Fatal on purpose: after a refused command line the option checks below would only add noise
    // to the one message that matters.
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_EQ(r.options.frames, 120);
    EXPECT_EQ(r.options.dataDir, "/tmp/d");
    EXPECT_EQ(r.options.contentDir, "/c");
    EXPECT_EQ(r.options.screenshot, "shot.png");
    EXPECT_EQ(r.options.remoteConfig, "/r/ab.json");
    EXPECT_EQ(Parse({}).options.remoteConfig, "");
    EXPECT_EQ(r.options.loadSchemeValues, "schemes/Look.json");
    EXPECT_EQ(r.options.screenReport, "seen.json");
}

// The level flags; --idle is an autoplay that never shoots.
TEST(CommandLineTest, ReadsTheLevelFlags) {
    auto r = Parse({"--list-levels", "--level", "12", "--idle", "--max-seconds", "30"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.listLevels);
    EXPECT_EQ(r.options.level, 12);
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_TRUE(r.options.idle);
    EXPECT_EQ(r.options.maxSeconds, 30);
    const Options plain = Parse({"--autoplay"}).options;
    EXPECT_FALSE(plain.idle);
    EXPECT_FALSE(plain.level.has_value());
    EXPECT_EQ(plain.maxSeconds, kDefaultMaxSeconds);
    // The blank in "R " keeps a word that merely starts with R from matching.
    for (const char* listed : {"--level", "--idle", "--max-seconds", "--list-levels", "Escape", "R "})
        EXPECT_NE(HelpText().find(listed), std::string::npos) << listed;
}

// A soak is an autoplayed run of many levels.
TEST(CommandLineTest, SoakAutoplaysItsLevels) {
    const Options soak = Parse({"--headless", "--soak", "1000"}).options;
    EXPECT_EQ(soak.soak, 1000);
    EXPECT_TRUE(soak.autoplay);
    EXPECT_FALSE(soak.idle);
    EXPECT_FALSE(Parse({"--autoplay"}).options.soak.has_value());
    EXPECT_NE(HelpText().find("--soak N"), std::string::npos);
}

// A start-up report times the start to the first level, so it takes no flag that chooses
// another start.
TEST(CommandLineTest, StartupReportRefusesAnotherStart) {
    const ParseResult report = Parse({"--headless", "--startup-report"});
    ASSERT_EQ(report.error, "");
    EXPECT_TRUE(report.options.startupReport);
    EXPECT_FALSE(Parse({"--headless"}).options.startupReport);
    const std::vector<std::vector<std::string>> refused = {
        {"--level", "2"}, {"--soak", "3"}, {"--list-levels"}, {"--replay", "run.replay"}};
    // Taken by value because the flag is appended to the list; front() is still the conflicting
    // flag, which labels the failure.
    for (std::vector<std::string> args : refused) {
        SCOPED_TRACE(args.front());
        args.push_back("--startup-report");
        EXPECT_NE(Parse(args).error.find("--startup-report times the start"), std::string::npos) << Parse(args).error;
    }
    EXPECT_NE(HelpText().find("--startup-report"), std::string::npos);
}

TEST(CommandLineTest, DataFolderFromFlagThenEnvironmentThenDefault) {
    // Both sources are given here, so the result shows that the flag wins over the environment.
    EXPECT_EQ(Parse({"--data-dir", "/flag"}, "/env").options.dataDir, "/flag");
    EXPECT_EQ(Parse({}, "/env").options.dataDir, "/env");
    EXPECT_EQ(Parse({}).options.dataDir, DefaultDataDir());
    EXPECT_EQ(Parse({}).options.contentDir, "/content");
}

TEST(CommandLineTest, BadInputNamesTheProblem) {
    // `mentions` is a fragment the error must contain: the flag when its value is missing, the bad
    // value when it cannot be read, or the limit when it is out of range. The three oversized
    // --frames values are one past the limit, too large for 32 bits and too large for 64 bits;
    // each must still report 100000000 rather than fail as an unreadable number.
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--frames"}, "--frames"},          {{"--frames", "ten"}, "ten"},     {{"--frames", "5x"}, "5x"},
        {{"--frames", "-1"}, "-1"},          {{"--data-dir"}, "--data-dir"}, {{"--fly"}, "--fly"},
        {{"--screenshot", ""}, "--screenshot"}, {{"--remote-config"}, "--remote-config"},
        {{"--load-scheme-values"}, "--load-scheme-values"}, {{"--screen-report"}, "--screen-report"},
        // Longer runs than the maximum are mistakes, not soak tests: refused with the limit.
        {{"--frames", "100000001"}, "100000000"}, {{"--frames", "99999999999"}, "100000000"},
        {{"--frames", "99999999999999999999"}, "100000000"},
        {{"--level"}, "--level"}, {{"--level", "0"}, "from 1"}, {{"--level", "2nd"}, "2nd"},
        {{"--max-seconds", "0"}, "--max-seconds"}, {{"--max-seconds", "86401"}, "86400"},
        {{"--max-seconds", "1.5"}, "1.5"},
        {{"--soak"}, "--soak"}, {{"--soak", "0"}, "from 1"}, {{"--soak", "many"}, "many"},
        {{"--soak", "5", "--frames", "10"}, "cannot be combined with --frames"},
        {{"--seed"}, "--seed"}, {{"--seed", "-1"}, "-1"}, {{"--seed", "4294967296"}, "4294967295"},
        {{"--seed", "3", "--replay", "r.replay"}, "seed of its recording"},
    };
    // Accepted input fails here too: its error is empty, and no fragment is found in an empty
    // string.
    for (const auto& c : cases) {
        auto r = Parse(c.args);
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    }
}

// A seed over the whole range; without one each run draws its own.
TEST(CommandLineTest, SeedsFromZeroToTheLargest32BitNumber) {
    // The seed is optional, and an empty optional does not equal 0u, so this also proves that an
    // explicit zero counts as a given seed.
    EXPECT_EQ(Parse({"--seed", "0"}).options.seed, 0u);
    EXPECT_EQ(Parse({"--seed", "4294967295"}).options.seed, 4294967295u);
    EXPECT_FALSE(Parse({}).options.seed.has_value());
    EXPECT_NE(HelpText().find("--seed N"), std::string::npos);
}

TEST(CommandLineTest, FramesUpToTheMaximumAreAccepted) {
    EXPECT_EQ(Parse({"--frames", "0"}).options.frames, 0);
    // The limit itself is allowed; the first refused value is one more, 100000001.
    EXPECT_EQ(Parse({"--frames", std::to_string(kMaxFrames)}).options.frames, kMaxFrames);
    EXPECT_NE(HelpText().find(std::to_string(kMaxFrames)), std::string::npos);
}

TEST(CommandLineTest, FoldersThatCannotServeSayWhy) {
    namespace fs = std::filesystem;
    const fs::path base = fs::path(tether::Application::PersistentDataPath()) / "folders";
    // Creates `base` along with the folder, which the next line relies on: an ofstream does not
    // create missing parent folders.
    fs::create_directories(base / "folder");
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // cases run.
    std::ofstream(base / "file") << "x";
    struct Case {
        fs::path path;
        bool mustExist;
        const char* problem;  // empty when the folder serves
    } cases[] = {
        {base / "folder", true, ""},
        {base / "missing", true, "does not exist"},
        {base / "missing", false, ""},  // made when it is used
        {base / "file", true, "is not a folder"},
        {base / "file", false, "is not a folder"},
    };
    for (const auto& c : cases) {
        const std::string problem = FolderProblem(c.path.string(), "the content folder", c.mustExist);
        SCOPED_TRACE(c.path.string());
        // An empty expectation needs an exact comparison, because searching for an empty string
        // succeeds in any text and would accept every message.
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
            // The message must also carry the caller's own label and the path in quotes, so that
            // the user can tell which folder is meant.
            EXPECT_NE(problem.find("the content folder '" + c.path.string() + "'"), std::string::npos) << problem;
        }
    }
}

}  // namespace
}  // namespace tether::app
