/*
 * Checks when coroutine routines resume, what they can wait for and what ends them. StartRoutine
 * runs a routine up to its first wait; after that the frames driven by the fixture resume it at
 * the point it asked for. The routines report through references to counters and logs owned by the
 * test, so those must outlive the routine. Expected counts therefore include one run at the start
 * plus one for each frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/EngineTest.h"

namespace tether::test {
namespace {

class Host : public Component {
    TETHER_TYPE(Host, Component)
};

}  // namespace
TETHER_REGISTER(Host) {}
namespace {

class RoutineTest : public EngineTest {
protected:
    // Members are initialised after the EngineTest base, so the engine has to be ready for
    // GameObject::Create once that base is constructed.
    Host& host = GameObject::Create("host").AddComponent<Host>();
    std::vector<std::string> log;
};

// The coroutine keeps only a reference to log across its waits, so the vector must live until the
// routine ends.
Routine Steps(std::vector<std::string>& log) {
    log.push_back("begin");
    co_await WaitNextFrame{};
    log.push_back("frame " + std::to_string(Time::FrameCount()));
    co_await WaitEndOfFrame{};
    log.push_back("end of frame " + std::to_string(Time::FrameCount()));
    co_await WaitFixedStep{};
    log.push_back("after step");
}

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWaitThenAtEachPoint) {
    RoutineHandle h = host.StartRoutine(Steps(log));
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "frame 1", "end of frame 1"}));
    EXPECT_TRUE(h.IsRunning());
    // After one frame of 1/60 s about 0.0167 s has gathered, short of the 0.02 s step; after two
    // it is about 0.0333 s, so a step is due.
    Frames(2);  // frame 2 runs its first physics step
    EXPECT_EQ(log.back(), "after step");
    EXPECT_FALSE(h.IsRunning());
}

Routine WaitThenMark(float seconds, bool realtime, int& done) {
    if (realtime) co_await WaitSecondsRealtime{seconds};
    else co_await WaitSeconds{seconds};
    // Counting instead of setting a flag lets the test notice a routine that finishes twice.
    ++done;
}

// Frames of 1/60 s: how many frames until a 1 s wait ends under each time scale.
TEST_F(RoutineTest, ScaledWaitsFollowTheTimeScale) {
    struct Case {
        float scale;
        bool realtime;
        // One second is 60 frames at scale 1 and 120 at scale 0.5. The check falls one frame
        // before that and again one frame after, which leaves room for rounding.
        int framesBefore;  // frames after which it has not ended yet
    } cases[] = {{1.0f, false, 59}, {0.5f, false, 119}, {0.0f, false, 600}, {0.0f, true, 59}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << (c.realtime ? " realtime" : ""));
        Time::SetTimeScale(c.scale);
        int done = 0;
        host.StartRoutine(WaitThenMark(1.0f, c.realtime, done));
        Frames(c.framesBefore);
        EXPECT_EQ(done, 0);
        if (c.scale == 0.0f && !c.realtime) continue;  // never ends while time stands still
        Frames(2);
        EXPECT_EQ(done, 1);
        host.StopAllRoutines();
    }
}

Routine Forever(int& ticks) {
    while (true) {
        ++ticks;
        co_await WaitNextFrame{};
    }
}

TEST_F(RoutineTest, StopsWithItsHost) {
    int ticks = 0;
    RoutineHandle h = host.StartRoutine(Forever(ticks));
    Frames(3);
    // One tick at the start and one in each of the three frames.
    EXPECT_EQ(ticks, 4);
    host.GetGameObject().SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    host.GetGameObject().SetActive(true);
    Frames(2);
    EXPECT_EQ(ticks, 4);  // deactivation ended it for good

    int ticks2 = 0;
    RoutineHandle h2 = host.StartRoutine(Forever(ticks2));
    // After the next frame host refers to a destroyed component, so the checks below use only the
    // handle and the engine.
    Destroy(&host.GetGameObject());
    Frames(1);
    EXPECT_FALSE(h2.IsRunning());
    EXPECT_EQ(engine->Routines().Count(), 0u);
}

TEST_F(RoutineTest, DisablingTheHostComponentDoesNotStopIt) {
    int ticks = 0;
    host.StartRoutine(Forever(ticks));
    host.SetEnabled(false);
    Frames(2);
    // One tick at the start plus two frames, the same as for an enabled component: only
    // deactivating or destroying the object ends a routine.
    EXPECT_EQ(ticks, 3);
}

Routine Child(std::vector<std::string>& log) {
    log.push_back("child begins");
    co_await WaitNextFrame{};
    co_await WaitNextFrame{};
    log.push_back("child ends");
}

Routine Parent(std::vector<std::string>& log) {
    // The child begins within the parent's own start, and the parent resumes in the same frame the
    // child ends, frame 2, without losing a frame in between.
    co_await Child(log);
    log.push_back("parent resumes");
    bool flag = false;
    int checks = 0;
    // flag and checks live in the coroutine frame, so the lambda's references stay valid between
    // checks. It answers false twice and true the third time; three more frames are enough for
    // that.
    co_await WaitUntil{[&] { return ++checks == 3 ? (flag = true) : false; }};
    log.push_back(flag ? "condition held" : "condition failed");
}

TEST_F(RoutineTest, AwaitsAnotherRoutineAndAConditionStep) {
    host.StartRoutine(Parent(log));
    EXPECT_EQ(log, (std::vector<std::string>{"child begins"}));
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"child begins", "child ends", "parent resumes"}));
    Frames(3);
    EXPECT_EQ(log.back(), "condition held");
}

// op is taken by value, so the suspended routine holds its own pointer to the operation.
Routine AwaitOperation(AsyncOperationPtr op, int& frameDone) {
    co_await op;
    frameDone = int(Time::FrameCount());
}

TEST_F(RoutineTest, AwaitsAnAsyncOperation) {
    auto op = std::make_shared<AsyncOperation>();
    int frameDone = -1;
    host.StartRoutine(AwaitOperation(op, frameDone));
    Frames(3);
    EXPECT_EQ(frameDone, -1);
    // Complete does not resume the routine itself. If it did, frameDone would be 3, the current
    // frame, and not 4.
    op->Complete();
    Frames(1);
    EXPECT_EQ(frameDone, 4);
}

Routine Thrower() {
    // The wait makes the exception surface while a frame is resuming routines, not inside
    // StartRoutine.
    co_await WaitNextFrame{};
    throw std::runtime_error("boom");
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutine) {
    int ticks = 0;
    RoutineHandle bad = host.StartRoutine(Thrower());
    host.StartRoutine(Forever(ticks));
    Frames(2);
    EXPECT_FALSE(bad.IsRunning());
    // One tick at the start and two frames: the throw in frame 1 cost the other routine nothing.
    EXPECT_EQ(ticks, 3);
}

}  // namespace
}  // namespace tether::test
