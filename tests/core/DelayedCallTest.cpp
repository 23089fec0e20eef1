/*
 * Steps an engine one frame at a time and checks when delayed callbacks run. The tests schedule a
 * call, advance with Frames, then compare a counter, a recorded order or the scene's objects with
 * what should have happened by then. A callback that comes early, late or twice therefore shows as
 * a wrong count.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/DelayedCall.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/EngineTest.h"

namespace tether {

// Adds no behaviour: it gives the overloads that take a host a component whose object can be
// destroyed or deactivated.
class Host final : public Component {
    TETHER_TYPE(Host, Component)
};
TETHER_REGISTER(Host) {}

namespace {

class DelayedCallTest : public test::EngineTest {
protected:
    int calls = 0;
    // The action captures the fixture, so calls scheduled separately add up in the same counter.
    DelayedCall::Action Count() {
        return [this] { ++calls; };
    }
};

TEST_F(DelayedCallTest, FrameCountsRunAfterThatManyFramesAndNonPositiveAtOnce) {
    struct Case {
        int frames;
        int runsAfterFrames;
    };
    for (const Case c : {Case{-3, 0}, Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{5, 5}}) {
        int ran = 0;
        DelayedCall::WaitForFrames(c.frames, [&] { ++ran; });
        // For 2 frames, `ran` must be 0 before the first and second frame and 1 after them. For -3
        // and 0 the loop is skipped, so the callback must already have run inside WaitForFrames.
        for (int frame = 0; frame < c.runsAfterFrames; ++frame) {
            EXPECT_EQ(ran, 0) << c.frames << " frames, after " << frame;
            Frames(1);
        }
        EXPECT_EQ(ran, 1) << c.frames << " frames";
        Frames(2);
        EXPECT_EQ(ran, 1) << "runs once";
    }
}

TEST_F(DelayedCallTest, WaitForFrameRunsInTheNextFrame) {
    DelayedCall::WaitForFrame(Count());
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(DelayedCallTest, EndOfFrameRunsAfterTheUpdatesOfThisFrame) {
    std::vector<const char*> order;
    engine->Rendering().Subscribe([&] { order.push_back("render"); });
    engine->FrameEnded().Subscribe([&] { order.push_back("frame ended"); });
    DelayedCall::WaitEndOfFrame([&] { order.push_back("delayed"); });
    Frames(1);
    EXPECT_EQ(order, (std::vector<const char*>{"render", "delayed", "frame ended"}));
}

TEST_F(DelayedCallTest, SecondsCountScaledTime) {
    Time::SetTimeScale(0.5f);
    DelayedCall::WaitForSeconds(1.0f, Count());
    Frames(60);  // one real second is half a game second
    EXPECT_EQ(calls, 0);
    // 121 frames at half speed make about 1.008 game seconds, just past the 1 second waited for.
    Frames(61);
    EXPECT_EQ(calls, 1);

    Time::SetTimeScale(0.0f);
    DelayedCall::WaitForSeconds(0.01f, Count());
    Frames(600);
    EXPECT_EQ(calls, 1) << "frozen time never ends the wait";
    Time::SetTimeScale(1.0f);
    Frames(2);
    EXPECT_EQ(calls, 2);
}

TEST_F(DelayedCallTest, CallsOnAGoneOrInactiveHostNeverRun) {
    GameObject& destroyed = GameObject::Create("destroyed");
    DelayedCall::WaitForFrames(destroyed.AddComponent<Host>(), 2, Count());
    GameObject& deactivated = GameObject::Create("deactivated");
    DelayedCall::WaitForSeconds(deactivated.AddComponent<Host>(), 0.05f, Count());
    GameObject& kept = GameObject::Create("kept");
    DelayedCall::WaitForFrames(kept.AddComponent<Host>(), 2, Count());

    Frames(1);
    // All three calls are still pending here: two need a second frame, and 0.05 s is about three
    // frames.
    Destroy(&destroyed);
    deactivated.SetActive(false);
    Frames(10);
    // A wait that was only paused would finish in the next ten frames and raise the count to 2.
    deactivated.SetActive(true);
    Frames(10);
    EXPECT_EQ(calls, 1);  // only the call on "kept"
}

TEST_F(DelayedCallTest, DefaultHostIsOnePersistentObjectMadeOnFirstUse) {
    EXPECT_EQ(GameObject::Find("delayed_calls"), nullptr);
    DelayedCall::WaitForFrame(Count());
    DelayedCall::WaitForSeconds(0.1f, Count());
    GameObject* host = GameObject::Find("delayed_calls");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetScene(), &engine->PersistentScene());
    EXPECT_EQ(&DelayedCall::DefaultEngine().GetGameObject(), host);

    std::size_t hosts = 0;
    for (GameObject* root : engine->PersistentScene().GetRootGameObjects())
        if (root->GetName() == "delayed_calls") ++hosts;
    EXPECT_EQ(hosts, 1u);
}

TEST_F(DelayedCallTest, AFreshEngineGetsAFreshHost) {
    DelayedCall::WaitForFrame(Count());
    // Reset first, because assignment alone would build the new engine while the old one still
    // exists. The pending call goes with the old engine, so the final count is 1, not 2.
    engine.reset();
    engine = std::make_unique<Engine>();
    Time::SetFixedFrameTime(1.0f / 60.0f);
    DelayedCall::WaitForFrame(Count());
    Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_NE(GameObject::Find("delayed_calls"), nullptr);
}

}  // namespace
}  // namespace tether
