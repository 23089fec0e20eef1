/*
 * Checks how frame time turns into fixed steps and into the scaled and unscaled clocks. Each tick
 * adds scaled time, and FixedUpdate runs once for every 0.02 s gathered, up to a limit per frame.
 * Time's settings are global, so a test sets the ones it depends on before it ticks.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/EngineTest.h"

namespace tether::test {
namespace {

class StepCounter : public Component {
    TETHER_TYPE(StepCounter, Component)
public:
    int steps = 0;
    float stepDelta = 0.0f;
    void FixedUpdate() override {
        ++steps;
        stepDelta = Time::DeltaTime();
    }
};

}  // namespace
TETHER_REGISTER(StepCounter) {}
namespace {

using TimeTest = EngineTest;

TEST_F(TimeTest, FixedStepsFollowScaledTime) {
    auto& counter = GameObject::Create("c").AddComponent<StepCounter>();
    struct Case {
        float scale;
        int frames;
        // Sixty frames at scale 1 make 1 s, and 1 / 0.02 = 50 steps; thirty frames at scale 2 make
        // the same second.
        int expectedSteps;
    } cases[] = {{1.0f, 60, 50}, {0.5f, 60, 25}, {0.0f, 60, 0}, {2.0f, 30, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        counter.steps = 0;
        Time::SetTimeScale(c.scale);
        Frames(c.frames);
        // A remainder carried over from the previous case can shift the count by one step.
        EXPECT_NEAR(counter.steps, c.expectedSteps, 1);
    }
    EXPECT_FLOAT_EQ(counter.stepDelta, 0.02f);  // DeltaTime inside FixedUpdate is the step
}

TEST_F(TimeTest, LongFramesAreCappedAndDropTheirBacklog) {
    auto& counter = GameObject::Create("c").AddComponent<StepCounter>();
    Time::SetFixedFrameTime(0.0f);
    // Raised above the 1 s tick so that the step limit is what cuts in: 50 steps are due, 4 run.
    Time::SetMaximumDeltaTime(10.0f);
    Time::SetMaxStepsPerFrame(4);
    engine->Tick(1.0f);
    EXPECT_EQ(counter.steps, 4);
    engine->Tick(0.0f);
    EXPECT_EQ(counter.steps, 4);  // the rest of the second was dropped, not owed
}

TEST_F(TimeTest, ScaledAndUnscaledClocksAndFrameCount) {
    Time::SetTimeScale(0.25f);
    Frames(60);
    EXPECT_NEAR(Time::TimeSinceStart(), 0.25, 1e-4);
    EXPECT_NEAR(Time::UnscaledTimeSinceStart(), 1.0, 1e-4);
    EXPECT_NEAR(Time::DeltaTime(), 0.25f / 60.0f, 1e-6);
    EXPECT_EQ(Time::FrameCount(), 60u);
    Time::SetTimeScale(-1.0f);  // refused
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.25f);
}

}  // namespace
}  // namespace tether::test
