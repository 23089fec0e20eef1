#include <gtest/gtest.h>

#include "app/LevelRun.h"
#include "engine/core/Time.h"
#include "tests/support/EngineTest.h"

namespace tether::test {
namespace {

using LevelRunTest = EngineTest;

// A run held still (the start tutorial's standstill) or slowed still runs out of time; the last
// line's seconds stay game seconds.
TEST_F(LevelRunTest, TheRunLimitCountsUnscaledTime) {
    for (const float timeScale : {0.0f, 0.3f, 1.0f}) {
        Time::SetTimeScale(timeScale);
        app::RunClock clock;
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                engine->Tick();
                clock.Advance();
            }
        };
        frames(110);  // 1.83 s of frames
        EXPECT_FALSE(clock.OutOfTime(2)) << timeScale;
        frames(15);   // 2.08 s
        EXPECT_TRUE(clock.OutOfTime(2)) << timeScale;
        EXPECT_NEAR(clock.GameSeconds(), 125.0f / 60.0f * timeScale, 1e-3f) << timeScale;
    }
}

}  // namespace
}  // namespace tether::test
