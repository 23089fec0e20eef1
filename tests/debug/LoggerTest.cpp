// The logger: filter, the kept count, and the format of its lines.
#include <gtest/gtest.h>

#include <regex>

#include "debug/Logger.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineTest.h"

namespace tether {
namespace {

// The logger is made in the constructor because a reference member must be bound there. Echoing is
// off for the life of the fixture, and the destructor turns it on again even after a failed
// assertion.
class LoggerTest : public test::EngineTest {
protected:
    LoggerTest() : logger(GameObject::Create("Logger").AddComponent<Logger>()) { Log::SetEchoToStderr(false); }
    ~LoggerTest() override { Log::SetEchoToStderr(true); }
    Logger& logger;
};

TEST_F(LoggerTest, LinesAreColourTaggedWithTimeKindAndQuotedMessage) {
    logger.HandleLog("boom", "at Saw::Hit\n", LogLevel::Error);
    logger.HandleLog("careful", "", LogLevel::Warning);
    logger.HandleLog("fine", "", LogLevel::Info);
    logger.HandleLog("broken", "", LogLevel::Assert);
    logger.HandleLog("thrown", "", LogLevel::Exception);
    // The sixth call leaves the count at 5. ColorOf still has an answer for such a kind, as
    // checked further down.
    logger.HandleLog("odd", "", LogLevel(42));  // a kind the filter cannot name is not captured
    ASSERT_EQ(logger.Logs().size(), 5u);
    // The time changes from run to run, so the pattern takes any text without a closing bracket
    // before the kind's letter.
    const std::regex first(R"(<color=red>\[[^\]]+ E\] "boom"\nat Saw::Hit\n</color>)");
    EXPECT_TRUE(std::regex_match(logger.Logs()[0], first)) << logger.Logs()[0];
    EXPECT_TRUE(logger.Logs()[1].starts_with("<color=yellow>[")) << logger.Logs()[1];
    EXPECT_TRUE(logger.Logs()[1].ends_with(" W] \"careful\"\n</color>")) << logger.Logs()[1];
    EXPECT_TRUE(logger.Logs()[2].starts_with("<color=white>["));
    EXPECT_TRUE(logger.Logs()[3].ends_with(" A] \"broken\"\n</color>"));
    EXPECT_TRUE(logger.Logs()[4].starts_with("<color=red>["));
    EXPECT_EQ(Logger::ColorOf(LogLevel(42)), std::string("magenta"));

    logger.SetLogStacktrace(false);
    logger.HandleLog("quiet", "at somewhere\n", LogLevel::Error);
    EXPECT_TRUE(logger.Logs().back().ends_with("\"quiet\"\n</color>"));
}

TEST_F(LoggerTest, FilterKeepsOnlyTheChosenKinds) {
    logger.SetFilter(Logger::LogTypeFilter::Error | Logger::LogTypeFilter::Exception);
    int updates = 0;
    // The event fires for kept lines only: two lines are logged, one passes the filter, and one
    // update is counted.
    logger.onLogUpdate().Subscribe([&] { ++updates; });
    Log::Warning("not recorded");
    Log::Error("recorded");
    ASSERT_EQ(logger.Logs().size(), 1u);
    EXPECT_NE(logger.Logs()[0].find("\"recorded\""), std::string::npos);
    EXPECT_EQ(updates, 1);
}

TEST_F(LoggerTest, The101stLineDropsTheFirst) {
    // 101 lines against a limit of 100 push out m1, so index i holds m(i + 2): 0 holds m2 and 99
    // holds m101. Searching with the quotes keeps "m2" from matching m20.
    for (int i = 1; i <= 101; ++i) logger.HandleLog("m" + std::to_string(i), "", LogLevel::Info);
    ASSERT_EQ(logger.Logs().size(), 100u);
    EXPECT_NE(logger.Logs().front().find("\"m2\""), std::string::npos);
    EXPECT_NE(logger.Logs().back().find("\"m101\""), std::string::npos);
    for (std::size_t i = 0; i < 100; ++i)
        ASSERT_NE(logger.Logs()[i].find("\"m" + std::to_string(i + 2) + "\""), std::string::npos);

    logger.SetMaxLogsCount(0);  // at least one is kept
    // Emptied first, so the count below speaks only for the two new lines: a limit of 0 acts as 1,
    // and "b" pushes out "a".
    logger.Clear();
    logger.HandleLog("a", "", LogLevel::Info);
    logger.HandleLog("b", "", LogLevel::Info);
    ASSERT_EQ(logger.Logs().size(), 1u);
    EXPECT_NE(logger.Logs()[0].find("\"b\""), std::string::npos);
}

TEST_F(LoggerTest, ADisabledLoggerHearsNothing) {
    logger.SetEnabled(false);
    Log::Info("unheard");
    EXPECT_TRUE(logger.Logs().empty());
    logger.SetEnabled(true);
    // A count of exactly 1 also shows that enabling again subscribes the logger once, not twice.
    Log::Info("heard");
    EXPECT_EQ(logger.Logs().size(), 1u);
}

}  // namespace
}  // namespace tether
