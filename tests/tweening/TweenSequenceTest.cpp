/*
 * Checks how sequences drive their member tweens in parallel and sequential mode: which member
 * decides the end, when the next one starts, and which misuse throws or only logs. Appending hands
 * a tween over to the sequence, and pushing the sequence then runs its members through the
 * engine's steps. Appends therefore have to come before the push, and a tween can be appended only
 * once.
 */
#include <string>
#include <vector>

#include "tests/tweening/TweeningTest.h"
#include "tweening/TweenSequence.h"

namespace tether::test {
namespace {

TEST_F(TweeningTest, ParallelSequenceEndsWhenItsLongestMemberStops) {
    int completes = 0;
    TweenSequenceHandle s = TweenSequence::Create(SequenceMode::Parallel, {Tween::Create(1.0f), Tween::Create(2.0f)});
    s.AddOnComplete([&] { ++completes; });
    EXPECT_EQ(s.Value()->LongestTweenIndex(), 1);
    s.Push(UpdateType::Update);
    Step(1.0f);
    EXPECT_TRUE(s.Value()->Tweens()[0]->Stopped());
    EXPECT_EQ(completes, 0);
    Step(1.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(s.IsAlive());
}

// A member replaces the longest only when its total is strictly greater, so the tie stays at index
// 0. Loops count towards the total: 3 loops of 1 s beat 2 s.
TEST_F(TweeningTest, OnEqualTotalsTheEarlierMemberIsTheLongest) {
    TweenSequenceHandle s = TweenSequence::Create(SequenceMode::Parallel, {Tween::Create(2.0f), Tween::Create(2.0f)});
    EXPECT_EQ(s.Value()->LongestTweenIndex(), 0);
    TweenHandle looping = Tween::Create(1.0f).SetLoopType(LoopType::Repeat).SetMaxLoopCount(3);
    s.Append(looping);  // 3 s in total
    EXPECT_EQ(s.Value()->LongestTweenIndex(), 2);
}

// When a ends, b isn't started in the same step but in the next, and that step's full 0.5 s counts
// for b. Two half steps therefore finish it.
TEST_F(TweeningTest, SequentialSequenceStepsTheNextMemberOneStepLater) {
    std::vector<std::string> events;
    TweenHandle a = Tween::Create(1.0f).AddOnComplete([&] { events.push_back("a done"); });
    TweenHandle b = Tween::Create(1.0f).AddOnStart([&] { events.push_back("b start"); });
    int sequenceStarts = 0;
    TweenSequenceHandle s = TweenSequence::Create();
    s.Append(a).Append(b);
    s.Value()->Started().Subscribe([&](ITween&) { ++sequenceStarts; });
    s.Push(UpdateType::Update);
    EXPECT_TRUE(b.Value()->Pushed());  // members are marked with the sequence
    Step(1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"a done"}));
    Step(0.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"a done", "b start"}));
    EXPECT_EQ(sequenceStarts, 3);  // at every step, the push step included
    Step(0.5f);
    EXPECT_FALSE(s.IsAlive());
    EXPECT_FALSE(b.IsAlive());
}

TEST_F(TweeningTest, SequenceErrors) {
    EXPECT_THROW(TweenSequence::Create().Push(UpdateType::Update), std::logic_error);
    try {
        TweenSequence::Create().Push(UpdateType::Update);
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "TweenSequence cannot start without tweens!");
    }
    TweenHandle t = Tween::Create(1.0f);
    TweenSequenceHandle s = TweenSequence::Create();
    s.Append(t);
    try {
        // The first append took over the tween's strong hold, so there is nothing left to hand
        // over.
        s.Append(t);
        ADD_FAILURE() << "appending twice must raise";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Strong reference is already dispossed");
    }
    TweenSequenceHandle keep = s;
    s.Push(UpdateType::Update);
    try {
        // Called on the sequence itself, so it is the sequence's own check that throws and not the
        // handle's.
        keep.Value()->Push(UpdateType::Update);
        ADD_FAILURE() << "pushing twice must raise";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "TweenSequence already pushed.");
    }
    TweenHandle late = Tween::Create(1.0f);
    keep.Append(late);
    EXPECT_EQ(CountErrors("TWEENING: Cannot Append Tween if TweenSequence already pushed."), 1);
}

// At 1.5 s only a has completed. Stopping with true then completes b and the sequence, leaves a's
// callback alone, and a repeated stop adds nothing.
TEST_F(TweeningTest, StoppingASequenceCompletesItsRunningMembersOnce) {
    int memberCompletes = 0, sequenceCompletes = 0;
    TweenHandle a = Tween::Create(1.0f).AddOnComplete([&] { ++memberCompletes; });
    TweenHandle b = Tween::Create(3.0f).AddOnComplete([&] { ++memberCompletes; });
    TweenSequenceHandle s = TweenSequence::Create(SequenceMode::Parallel);
    s.Append(a).Append(b).AddOnComplete([&] { ++sequenceCompletes; });
    s.Push(UpdateType::Update);
    Step(1.5f);  // a completed on its own
    EXPECT_EQ(memberCompletes, 1);
    s.StopIfAlive(true);
    s.StopIfAlive(true);
    EXPECT_EQ(memberCompletes, 2);
    EXPECT_EQ(sequenceCompletes, 1);
}

}  // namespace
}  // namespace tether::test
