/*
 * Exercises the remote configuration reader on its own, with no engine running. Each test that
 * needs a file writes JSON text to the same path in the persistent data folder and then calls the
 * reader by hand. Read replaces the values only when the whole file is acceptable, while Changed
 * reports whether the file differs from what the previous call saw. The path itself comes from a
 * static setting that the command line can override.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/core/Application.h"
#include "engine/services/RemoteConfig.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, std::string>;

fs::path ConfigPath() { return fs::path(Application::PersistentDataPath()) / "remote_config.json"; }
void WriteConfig(const std::string& text) { std::ofstream(ConfigPath(), std::ios::binary) << text; }

TEST(RemoteConfigTest, ValuesReadAsTextInTheirJsonForm) {
    // Numbers are parsed and written out again, not copied from the source text: 1e-7 comes back
    // as 1e-07. The value of "big" lies below the 32-bit minimum of -2147483648, so it needs a
    // wider integer.
    WriteConfig(R"({"speed": 1.25, "lives": 3, "big": -12345678901, "tutorial": true, "off": false,
                    "skin": "blue", "empty": "", "tiny": 1e-7})");
    RemoteConfig config(RemoteConfig::DefaultPath());
    ASSERT_TRUE(config.Read());
    EXPECT_EQ(config.Values(), (Values{{"speed", "1.25"}, {"lives", "3"}, {"big", "-12345678901"}, {"tutorial", "true"},
                                       {"off", "false"}, {"skin", "blue"}, {"empty", ""}, {"tiny", "1e-07"}}));
    EXPECT_EQ(*config.Find("skin"), "blue");
    // An absent key gives a null pointer, so callers must test the result before they dereference
    // it.
    EXPECT_EQ(config.Find("absent"), nullptr);
}

TEST(RemoteConfigTest, AMalformedFileIsLoggedWithItsPathAndChangesNothing) {
    WriteConfig(R"({"lives": 3})");
    RemoteConfig config(RemoteConfig::DefaultPath());
    ASSERT_TRUE(config.Read());
    // Several cases pair a valid "lives" of 4 with one bad entry. If entries were applied as they
    // were met, the value would become 4; it has to stay 3. The oversized text is all blanks,
    // which is no JSON either, yet the one line logged must be about the size.
    struct Case {
        std::string text;
        const char* why;
    } cases[] = {
        {"{\"lives\": 4,", "is not JSON"},
        {"", "is not JSON"},
        {"[1, 2]", "not a JSON object"},
        {R"({"lives": 4, "list": [1]})", "'list' is array"},
        {R"({"lives": 4, "nothing": null})", "'nothing' is null"},
        {R"({"lives": 4, "nested": {"a": 1}})", "'nested' is object"},
        {std::string(RemoteConfig::kMaxFileBytes + 1, ' '), "more than the"},
    };
    for (const Case& c : cases) {
        WriteConfig(c.text);
        // A new capture for each case, so the single line counted below belongs to this file.
        const LogCapture log(LogLevel::Error);
        EXPECT_FALSE(config.Read()) << c.why;
        ASSERT_EQ(log.Lines().size(), 1u) << c.why;
        EXPECT_TRUE(log.Has(ConfigPath().string())) << log.All();
        EXPECT_TRUE(log.Has(c.why)) << log.All();
        EXPECT_EQ(config.Values(), (Values{{"lives", "3"}})) << c.why;
    }
    // A missing file is no error: nothing is configured remotely.
    fs::remove(ConfigPath());
    const LogCapture quiet;
    // False here as for a malformed file; only the silent log tells the two apart.
    EXPECT_FALSE(config.Read());
    EXPECT_TRUE(quiet.Empty()) << quiet.All();
    EXPECT_EQ(config.Values(), (Values{{"lives", "3"}}));
}

TEST(RemoteConfigTest, ChangedSeesARewriteOfTheSameSizeAFileThatCameAndOneThatWent) {
    RemoteConfig config(RemoteConfig::DefaultPath());
    EXPECT_FALSE(config.Changed());  // no file, as before
    WriteConfig(R"({"a": 1})");
    EXPECT_TRUE(config.Changed());
    // Asking takes note of the new state, so the same change is reported once.
    EXPECT_FALSE(config.Changed());
    // The same size, a moment later: the modification time tells.
    const auto before = fs::last_write_time(ConfigPath());
    WriteConfig(R"({"a": 2})");
    // Set by hand, because two quick writes can get the same time stamp from a coarse file system
    // clock.
    fs::last_write_time(ConfigPath(), before + std::chrono::milliseconds(10));
    EXPECT_TRUE(config.Changed());
    // Replaced by a rename (how editors save), even with the old time stamp.
    const fs::path fresh = ConfigPath().string() + ".new";
    std::ofstream(fresh) << R"({"a": 3})";
    // The same size and the same time as the file it replaces, so neither of them can reveal the
    // swap.
    fs::last_write_time(fresh, before + std::chrono::milliseconds(10));
    fs::rename(fresh, ConfigPath());
    EXPECT_TRUE(config.Changed());
    fs::remove(ConfigPath());
    EXPECT_TRUE(config.Changed());
}

TEST(RemoteConfigTest, TheCommandLineFileReplacesTheDataFolders) {
    EXPECT_EQ(RemoteConfig::DefaultPath(), ConfigPath());
    RemoteConfig::SetCommandLinePath("/somewhere/ab.json");
    EXPECT_EQ(RemoteConfig::DefaultPath(), fs::path("/somewhere/ab.json"));
    // The override is static and would outlive this test, so it is taken back before the end.
    RemoteConfig::SetCommandLinePath("");
    EXPECT_EQ(RemoteConfig::DefaultPath(), ConfigPath());
}

}  // namespace
}  // namespace tether::test
