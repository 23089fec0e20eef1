#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Application.h"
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
    TETHER_ASSERT(1 + 1 == 3, "arithmetic");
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

}  // namespace
}  // namespace tether::test
