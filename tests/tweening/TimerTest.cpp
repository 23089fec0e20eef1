/*
 * Drives timers by stepping the fixture's clock and compares how often their callbacks ran. The
 * return values carry meaning too: Start refuses a running timer, while Stop and Restart answer
 * whether one was running. Reusable timers held by a test and pooled fire-and-forget ones are both
 * covered.
 */
#include "tests/tweening/TweeningTest.h"
#include "tweening/Timer.h"

namespace tether::test {
namespace {

TEST_F(TweeningTest, TimerTicksThenEnds) {
    std::vector<float> ticks;
    int ends = 0;
    Timer timer = Timer::Create(1.0f, [&](Timer&) { ++ends; }, [&](Timer&, float t) { ticks.push_back(t); });
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_TRUE(timer.Start());
    EXPECT_FALSE(timer.Start());
    Step(0.5f);
    Step(0.6f);
    EXPECT_EQ(ends, 1);
    // Starting ticks at once with 0, and the last tick reports the real 1.1 s rather than the
    // duration.
    EXPECT_EQ(ticks, (std::vector<float>{0.0f, 0.5f, 1.1f}));  // the last tick comes before the end
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_TRUE(timer.Start());  // again after it ended
}

TEST_F(TweeningTest, TimerRestartStartsAFreshRun) {
    int ends = 0;
    Timer timer = Timer::Create(1.0f, [&](Timer&) { ++ends; });
    EXPECT_FALSE(timer.Restart());  // was not running: starts, answers false
    EXPECT_TRUE(timer.IsRunning());
    Step(0.8f);
    EXPECT_TRUE(timer.Restart());
    Step(0.8f);
    // Without a reset the timer would have reached 1.6 s and ended.
    EXPECT_EQ(ends, 0);
    EXPECT_FLOAT_EQ(timer.ElapsedTime(), 0.8f);
    Step(0.3f);
    EXPECT_EQ(ends, 1);
}

TEST_F(TweeningTest, TimerStopSkipsTheEndAndDurationIsLockedWhileRunning) {
    int ends = 0;
    Timer timer = Timer::Create(1.0f, [&](Timer&) { ++ends; });
    EXPECT_FALSE(timer.Stop());
    timer.Start();
    EXPECT_THROW(timer.SetDuration(2.0f), std::logic_error);
    EXPECT_TRUE(timer.Stop());
    Step(2.0f);
    EXPECT_EQ(ends, 0);
    timer.SetDuration(2.0f);
    EXPECT_EQ(timer.Duration(), 2.0f);
}

TEST_F(TweeningTest, FireAndForgetTimersAreReused) {
    int ends = 0;
    EXPECT_TRUE(Timer::Start(0.5f, [&](Timer&) { ++ends; }));
    Step(0.5f);
    EXPECT_EQ(ends, 1);
    // The pooled timer may restart itself from its end callback.
    int chained = 0;
    Timer::Start(0.5f, [&](Timer& t) {
        if (++chained < 3) t.Start();
    });
    // Each step ends one run; the third does not restart, so the fourth finds nothing to do.
    for (int i = 0; i < 4; ++i) Step(0.5f);
    EXPECT_EQ(chained, 3);
}

}  // namespace
}  // namespace tether::test
