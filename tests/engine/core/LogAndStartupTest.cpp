/*
 * Exercises startup hooks, the log's message channel, assertions and the log file. A logged
 * message goes to subscribers every time, and to tether.log in the persistent data folder, where
 * markup is stripped, repeats are folded into a count and the file rotates by size. The log is
 * process-wide state, so a test that subscribes or changes the size limit undoes that before it
 * ends. Several tests compare the whole file with an exact list, which holds only if the file
 * starts without lines from earlier tests.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Startup.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

int gStageBRuns = 0;

}  // namespace

// Two hooks share stage B, one counting and one throwing. An exception that escaped Run would fail
// the test by itself, whichever hook runs first.
TETHER_STARTUP_HOOK(B, CountStageB) { ++gStageBRuns; }
TETHER_STARTUP_HOOK(B, ThrowInStageB) { throw std::runtime_error("broken hook"); }

namespace {

TEST(StartupTest, HooksRegisteredWhereTheyAreDefinedRunInTheirStage) {
    // The counter lives as long as the process, so a repeated run of this test would otherwise
    // start above zero.
    gStageBRuns = 0;
    StartupHooks::Run(StartupStage::A);
    EXPECT_EQ(gStageBRuns, 0);
    StartupHooks::Run(StartupStage::B);  // the throwing hook is logged, the stage goes on
    EXPECT_EQ(gStageBRuns, 1);
}

TEST(LogTest, SubscribersGetMessageTraceAndLevel) {
    std::vector<std::tuple<std::string, bool, LogLevel>> seen;
    // The trace is reduced to "empty or not" because its text differs between builds. The callback
    // holds a reference to seen, so it must not stay subscribed after this test returns.
    auto id = Log::MessageReceived().Subscribe(
        [&](const std::string& m, const std::string& trace, LogLevel l) { seen.emplace_back(m, !trace.empty(), l); });
    Log::Info("hello");
    Log::Error("bad thing");
    AssertionFailed("arithmetic");  // what a failing TETHER_ASSERT calls
    // Unsubscribing comes before the first ASSERT, which may return early and would leave a
    // callback pointing at a dead vector. The warning that follows must not arrive, so the count
    // stays at 3.
    Log::MessageReceived().Unsubscribe(id);
    Log::Warning("unheard");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_tuple(std::string("hello"), false, LogLevel::Info));
    EXPECT_EQ(std::get<1>(seen[1]), true);  // errors carry a stack trace
    EXPECT_EQ(std::get<0>(seen[2]), "Assertion failed: arithmetic");
    EXPECT_EQ(std::get<2>(seen[2]), LogLevel::Assert);

    // The same lines reach the log file in the data folder.
    std::ifstream file(Application::PersistentDataPath() + "/tether.log");
    std::stringstream text;
    text << file.rdbuf();
    // A substring search is enough here, since the file also holds other lines and the error's
    // stack trace.
    EXPECT_NE(text.str().find("[error] bad thing"), std::string::npos);
}

TEST(AssertTest, AFailedInvariantIsLoggedInDebugBuildsAndCostsNothingInRelease) {
    int evaluated = 0;
    std::vector<std::pair<std::string, LogLevel>> lines;
    // Declared after lines, so it is destroyed first, and no return path leaves a callback writing
    // to a dead vector.
    ScopedSubscription capture = Log::MessageReceived().SubscribeScoped(
        [&](const std::string& m, const std::string&, LogLevel l) { lines.emplace_back(m, l); });
    // The side effect shows whether the condition ran. With assertions on, evaluated becomes 1, 1
    // == 0 is false and the failure is logged; with them off it stays 0.
    TETHER_ASSERT(++evaluated == 0, "counted");
    capture.Reset();
    if (!kAssertsEnabled) {
        EXPECT_EQ(evaluated, 0);  // the condition is not even evaluated
        EXPECT_TRUE(lines.empty());
        // GTEST_SKIP returns from the test, so the checks below run only where assertions are
        // enabled.
        GTEST_SKIP() << "assertions are compiled out of this build (NDEBUG)";
    }
    EXPECT_EQ(evaluated, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, "Assertion failed: counted");
    EXPECT_EQ(lines[0].second, LogLevel::Assert);
}

TEST(AssertTest, InvariantsOfHandlesAndComponentsAssert) {
    if (!kAssertsEnabled) GTEST_SKIP() << "assertions are compiled out of this build (NDEBUG)";
    // In this style the child process starts the test binary anew and runs this test up to the
    // death statement, instead of carrying on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each goes on to use the missing object, so the process dies right after the line.
    EXPECT_DEATH(
        {
            Log::SetEchoToStderr(true);
            Ref<Object> empty;
            std::fprintf(stderr, "%s", (*empty).GetName().c_str());
        },
        "Assertion failed: dereferenced an empty Ref");
    // The block runs in a child process and the pattern is matched against that child's stderr. It
    // therefore has to turn the echo on itself, and the setting never reaches the parent process.
    EXPECT_DEATH(
        {
            Log::SetEchoToStderr(true);
            Component detached;
            std::fprintf(stderr, "%s", detached.GetGameObject().GetName().c_str());
        },
        "Assertion failed: GetGameObject on a component that is not attached");
}
}  // namespace
}  // namespace tether::test

namespace tether::test {
namespace {

namespace fs = std::filesystem;

fs::path LogFile() { return fs::path(Application::PersistentDataPath()) / "tether.log"; }

// The lines of a log file, without the stack traces under errors.
std::vector<std::string> Lines(const fs::path& path) {
    std::vector<std::string> lines;
    // A missing file gives an empty list, not an error, so callers see it as a failed comparison.
    std::ifstream file(path);
    // Only a line that opens with a level tag or a repeat mark is kept; the later lines of a
    // multi-line message would be dropped here.
    for (std::string line; std::getline(file, line);)
        if (line.starts_with("[") || line.starts_with("...")) lines.push_back(line);
    return lines;
}

// The file size limit for one test; the default is back however the test ends.
struct FileSizeLimit {
    explicit FileSizeLimit(std::uintmax_t bytes) { Log::SetFileSizeLimit(bytes); }
    // This sets the default, not the previous value, so two of these alive at once would not nest.
    ~FileSizeLimit() { Log::SetFileSizeLimit(Log::kDefaultFileSizeLimit); }
};

TEST(LogFileTest, ALineRepeatingTheOneBeforeIsCountedInsteadOfWritten) {
    const LogCapture heard;
    Object crate;
    crate.SetName("Crate");
    // The first "tick" is written and the other four are only counted. The count reaches the file
    // when a different line arrives, here the warning.
    for (int i = 0; i < 5; ++i) Log::Info("tick");
    Log::Warning("tick");  // another level, another line
    Log::Info("tock");
    Log::Info("tock", &crate);  // another object, another line
    for (int i = 0; i < 3; ++i) Log::Error("boom");
    // A line is compared only with the one just before it. "boom" came between, so this one is
    // written in full again and the next becomes its single repeat.
    Log::Info("tock", &crate);
    Log::Info("tock", &crate);
    Log::Info("done");
    EXPECT_EQ(Lines(LogFile()),
              (std::vector<std::string>{"[info] tick", "... repeated 4 times", "[warning] tick", "[info] tock",
                                        "[info] tock (Crate)", "[error] boom", "... repeated 2 times",
                                        "[info] tock (Crate)", "... repeated 1 time", "[info] done"}));
    // Subscribers still hear every message.
    EXPECT_EQ(heard.Count("tick"), 6);
    // Folding affects the file alone: all three errors arrive here, although the file shows one
    // line and a count of 2.
    EXPECT_EQ(heard.Count("boom"), 3);
}

// The file is plain text; subscribers (the debug panel's console) keep the markup.
TEST(LogFileTest, TheFileShowsRichTextAsPlainText) {
    const LogCapture heard;
    Log::Info("<b><color=yellow>LevelProgression</color></b>: Entry level found");
    // A lone "<" and an unknown tag name are not markup, so both must survive the stripping.
    Log::Info("a < b and <unknown> stay");
    EXPECT_EQ(Lines(LogFile()), (std::vector<std::string>{"[info] LevelProgression: Entry level found",
                                                           "[info] a < b and <unknown> stay"}));
    EXPECT_TRUE(heard.Has("<b><color=yellow>LevelProgression</color></b>"));
}

TEST(LogFileTest, ACountStillPendingIsWrittenWhenTheFileCloses) {
    const fs::path path = LogFile();
    for (int i = 0; i < 3; ++i) Log::Info("again");
    // An empty path closes the current file. That writes the pending count: three messages, one
    // written, two repeated.
    Log::OpenFile("");
    EXPECT_EQ(Lines(path), (std::vector<std::string>{"[info] again", "... repeated 2 times"}));
    // A file opened again starts counting afresh.
    ASSERT_TRUE(Log::OpenFile(path.string()));
    // Were the old count still alive, this line would match the last message before the close and
    // be counted instead of written.
    Log::Info("again");
    EXPECT_EQ(Lines(path).back(), "[info] again");
}

TEST(LogFileTest, TheFileRotatesAtItsSizeLimitKeepingOneOlderCopy) {
    const FileSizeLimit limit(1000);
    const fs::path path = LogFile();
    constexpr int kCount = 200;  // 22 bytes a line: several rotations
    for (int i = 0; i < kCount; ++i) {
        char text[32];
        // The running number makes each line differ from the last, so none is folded into a repeat
        // count.
        std::snprintf(text, sizeof text, "line %04d", i);
        Log::Info(text);
    }
    const fs::path older = path.string() + ".1";
    EXPECT_LE(fs::file_size(path), 1000u);
    EXPECT_LE(fs::file_size(older), 1000u);
    EXPECT_FALSE(fs::exists(path.string() + ".2"));
    // The two files hold the newest lines, in order, with nothing lost between them.
    std::vector<std::string> lines = Lines(older);
    const std::vector<std::string> current = Lines(path);
    // The older file goes first, so the joined list runs from the oldest surviving line to the
    // newest.
    lines.insert(lines.end(), current.begin(), current.end());
    // Guards the loop below, which would pass without checking anything if the list were empty.
    ASSERT_GT(lines.size(), 40u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        char expected[32];
        // The last line held must be number 199, so the first is 200 minus the number held. With
        // 50 lines held, they run from 0150 to 0199.
        std::snprintf(expected, sizeof expected, "[info] line %04d", int(kCount - lines.size() + i));
        EXPECT_EQ(lines[i], expected);
    }
}

TEST(LogFileTest, AnOversizedFileRotatesAtItsFirstLineAndALongLineStaysWhole) {
    const FileSizeLimit limit(1000);
    const fs::path path = LogFile();
    Log::OpenFile("");
    // The temporary stream is flushed and closed at the end of this statement, before the log
    // opens the file again.
    std::ofstream(path) << std::string(5000, 'x') << "\n";  // left by an earlier run
    ASSERT_TRUE(Log::OpenFile(path.string()));
    // The file already holds 5001 bytes, so it moves to ".1" as it is and this line starts a new
    // one.
    Log::Info("fresh");
    EXPECT_EQ(fs::file_size(path.string() + ".1"), 5001u);
    EXPECT_EQ(Lines(path), (std::vector<std::string>{"[info] fresh"}));

    const std::string longLine(3000, 'y');
    // Longer than the limit on its own: the file rotates first, then the line goes unsplit into
    // the new file, which ends up over 1000 bytes. The next line therefore rotates again.
    Log::Info(longLine);
    EXPECT_EQ(Lines(path), (std::vector<std::string>{"[info] " + longLine}));
    Log::Info("after");
    EXPECT_EQ(Lines(path), (std::vector<std::string>{"[info] after"}));
}

}  // namespace
}  // namespace tether::test
