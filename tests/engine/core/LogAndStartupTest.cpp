#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Startup.h"

namespace tether::test {
namespace {

int gStageBRuns = 0;

}  // namespace

TETHER_STARTUP_HOOK(B, CountStageB) { ++gStageBRuns; }
TETHER_STARTUP_HOOK(B, ThrowInStageB) { throw std::runtime_error("broken hook"); }

namespace {

TEST(StartupTest, HooksRegisteredWhereTheyAreDefinedRunInTheirStage) {
    gStageBRuns = 0;
    StartupHooks::Run(StartupStage::A);
    EXPECT_EQ(gStageBRuns, 0);
    StartupHooks::Run(StartupStage::B);  // the throwing hook is logged, the stage goes on
    EXPECT_EQ(gStageBRuns, 1);
}

TEST(LogTest, SubscribersGetMessageTraceAndLevel) {
    std::vector<std::tuple<std::string, bool, LogLevel>> seen;
    auto id = Log::MessageReceived().Subscribe(
        [&](const std::string& m, const std::string& trace, LogLevel l) { seen.emplace_back(m, !trace.empty(), l); });
    Log::Info("hello");
    Log::Error("bad thing");
    AssertionFailed("arithmetic");  // what a failing TETHER_ASSERT calls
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
    EXPECT_NE(text.str().find("[error] bad thing"), std::string::npos);
}

TEST(AssertTest, AFailedInvariantIsLoggedInDebugBuildsAndCostsNothingInRelease) {
    int evaluated = 0;
    std::vector<std::pair<std::string, LogLevel>> lines;
    ScopedSubscription capture = Log::MessageReceived().SubscribeScoped(
        [&](const std::string& m, const std::string&, LogLevel l) { lines.emplace_back(m, l); });
    TETHER_ASSERT(++evaluated == 0, "counted");
    capture.Reset();
    if (!kAssertsEnabled) {
        EXPECT_EQ(evaluated, 0);  // the condition is not even evaluated
        EXPECT_TRUE(lines.empty());
        GTEST_SKIP() << "assertions are compiled out of this build (NDEBUG)";
    }
    EXPECT_EQ(evaluated, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, "Assertion failed: counted");
    EXPECT_EQ(lines[0].second, LogLevel::Assert);
}

TEST(AssertTest, InvariantsOfHandlesAndComponentsAssert) {
    if (!kAssertsEnabled) GTEST_SKIP() << "assertions are compiled out of this build (NDEBUG)";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each goes on to use the missing object, so the process dies right after the line.
    EXPECT_DEATH(
        {
            Log::SetEchoToStderr(true);
            Ref<Object> empty;
            std::fprintf(stderr, "%s", (*empty).GetName().c_str());
        },
        "Assertion failed: dereferenced an empty Ref");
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
