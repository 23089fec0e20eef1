/*
 * Checks how the tween engines store, step and release tweens. A pushed tween takes a slot and
 * gets a zero-time step at once, then advances whenever its engine is stepped, and gives the slot
 * back after it has completed or been stopped. The Update, FixedUpdate and LateUpdate engines step
 * their tweens in one pass, while the segmented engine works through one segment per frame.
 * Capacities come from the project settings, so fixtures that need other sizes change the settings
 * before the engines are made.
 */
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "tests/tweening/TweeningTest.h"
#include "tweening/SegmentedEngine.h"
#include "tweening/TweenHandle.h"
#include "tweening/TweenSequence.h"
#include "tweening/UpdateEngine.h"

namespace tether::test {
namespace {

// Limits small enough to overflow with a handful of tweens: 3 in the Update engine, and 2 segments
// of 2, so 4, in the segmented one.
class SmallEngines : public TweeningTest {
    void ConfigureSettings(TweeningProjectSettings& s) override {
        s.SetUpdateCapacity(3);
        s.SetSegmentedCapacity(2);
        s.SetSegmentSize(2);
    }
};

TEST_F(SmallEngines, OverflowLogsOnceAndTheExtraTweenNeverCallsBack) {
    for (int i = 0; i < 3; ++i) Tween::Create(1.0f).Push(UpdateType::Update);
    int extraCalls = 0;
    TweenHandle extra = Tween::Create(1.0f)
                            .AddOnStart([&] { ++extraCalls; })
                            .AddOnUpdate([&] { ++extraCalls; })
                            .AddOnComplete([&] { ++extraCalls; });
    extra.Push(UpdateType::Update);

    EXPECT_EQ(CountErrors("TWEENING: Tweening engine \"Update\" exceeded its capacity!"), 1);
    EXPECT_EQ(Engine().RunningCount(), 3);
    EXPECT_EQ(Engine().MaxCount(), 3);
    EXPECT_FALSE(extra.IsAlive());  // nobody holds it: the refused tween is released at once
    // 1.4 seconds, enough for the three accepted tweens to finish and free their slots. The
    // refused tween must not slip in afterwards, so its callbacks stay at zero.
    for (int i = 0; i < 70; ++i) Step(0.02f);
    EXPECT_EQ(extraCalls, 0);
    EXPECT_EQ(Engine().RunningCount(), 0);
}

// A refused value falls back to the default for that field alone, and each refusal logs its own
// line. Of the five values just `lateCapacity` is accepted, which is why exactly four lines are
// expected.
TEST_F(TweeningTest, AuthoredCapacitiesAboveTheLimitAreRefusedAndTheDefaultsUsed) {
    const auto* settings = LoadContent<TweeningProjectSettings>("settings/Tweening.json", R"({
        "type": "TweeningProjectSettings", "updateCapacity": 2147483647, "fixedCapacity": 100001,
        "lateCapacity": 100000, "segmentedCapacity": 2147483647, "segmentSize": -5})");
    ASSERT_NE(settings, nullptr);
    const std::string file = "tween-content/settings/Tweening.json: ";
    EXPECT_EQ(CountErrors(file + "updateCapacity: 2147483647 is above the limit of 100000; using 500"), 1);
    EXPECT_EQ(CountErrors(file + "fixedCapacity: 100001 is above the limit of 100000; using 500"), 1);
    EXPECT_EQ(CountErrors(file + "segmentedCapacity: 2147483647 is above the limit of 10000; using 100"), 1);
    EXPECT_EQ(CountErrors(file + "segmentSize: -5 must not be negative; using 50"), 1);
    EXPECT_EQ(errors.Lines().size(), 4u);

    TweenEngines::InitRuntimeEngines();  // as the boot does once the settings have loaded
    EXPECT_EQ(Engine(UpdateType::Update).MaxCount(), 500);
    EXPECT_EQ(Engine(UpdateType::FixedUpdate).MaxCount(), 500);
    EXPECT_EQ(Engine(UpdateType::LateUpdate).MaxCount(), 100000);  // the limit itself is allowed
    // Both factors were refused, so this is the default 100 segments times the default 50 tweens.
    EXPECT_EQ(TweenEngines::GetEngine(UpdateType::Segmented).MaxCount(), 100 * 50);
}

// Settings made in code skip the reader: the engines hold the limit themselves.
class OversizedEngines : public TweeningTest {
    void ConfigureSettings(TweeningProjectSettings& s) override {
        s.SetUpdateCapacity(2147483647);
        s.SetSegmentedCapacity(2147483647);
    }
};

// Unlike the reader, which falls back to the default, an engine lowers an excessive capacity to
// the limit. The segmented limit is smaller because it counts segments, each of which holds many
// tweens.
TEST_F(OversizedEngines, AreMadeAtTheLimitWithAnError) {
    EXPECT_EQ(Engine(UpdateType::Update).MaxCount(), TweeningProjectSettings::kMaxCapacity);
    EXPECT_EQ(CountErrors("TWEENING: Tweening engine \"Update\": capacity 2147483647 is above the limit of 100000; "
                          "using the limit"),
              1);
    EXPECT_EQ(CountErrors("TWEENING: Tweening engine \"Segmented\": capacity 2147483647 is above the limit of "
                          "10000; using the limit"),
              1);
}

TEST_F(SmallEngines, SegmentedOverflowAndMaxCount) {
    auto& segmented = dynamic_cast<SegmentedEngine&>(TweenEngines::GetEngine(UpdateType::Segmented));
    EXPECT_EQ(segmented.MaxCount(), 4);
    // Two segments of two take four tweens; the fifth is refused and logged once.
    for (int i = 0; i < 5; ++i) Tween::Create(1.0f).Push(UpdateType::Segmented);
    EXPECT_EQ(CountErrors("TWEENING: SegmentedEngine: segements capacity exceeded!"), 1);
    EXPECT_EQ(segmented.RunningCount(), 4);
    EXPECT_EQ(segmented.SegmentCount(), 2);
}

// Freed slots are handed out before untouched ones: after slot 1 is released it comes next, ahead
// of slot 3, which has not been used yet.
TEST_F(TweeningTest, LastFreedSlotIsReusedFirst) {
    EngineBase& engine = Engine();
    EXPECT_EQ(engine.NextFreeIndex(), 0);
    Tween::Create(1.0f).Push(UpdateType::Update);  // slot 0
    Tween::Create(0.1f).Push(UpdateType::Update);  // slot 1
    Tween::Create(1.0f).Push(UpdateType::Update);  // slot 2
    EXPECT_EQ(engine.NextFreeIndex(), 3);
    Step(0.2f);  // the 0.1 s tween completes and frees slot 1
    EXPECT_EQ(engine.RunningCount(), 2);
    EXPECT_EQ(engine.NextFreeIndex(), 1);
}

// With no slot reused in between, a pass runs from the latest push back to the earliest. When two
// tweens write the same value, the older one therefore writes last and its value stays.
TEST_F(TweeningTest, NewestTweenIsSteppedFirst) {
    std::vector<std::string> order;
    Tween::Create(1.0f).AddOnUpdate([&] { order.push_back("first"); }).Push(UpdateType::Update);
    Tween::Create(1.0f).AddOnUpdate([&] { order.push_back("second"); }).Push(UpdateType::Update);
    order.clear();  // the zero-time steps at push
    Step(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
}

TEST_F(TweeningTest, TweenPushedFromACallbackIsNotSteppedAgainInThatPass) {
    int innerUpdates = 0;
    bool pushed = false;
    Tween::Create(1.0f)
        .AddOnUpdate([&] {
            // The outer tween's own push already runs this callback, so the inner tween is pushed
            // there, before the first Step. The flag is set before the inner push and keeps later
            // updates from adding more tweens.
            if (pushed) return;
            pushed = true;
            Tween::Create(1.0f).AddOnUpdate([&] { ++innerUpdates; }).Push(UpdateType::Update);
        })
        .Push(UpdateType::Update);
    EXPECT_EQ(innerUpdates, 1);  // its zero-time step inside the push
    Step(0.1f);
    // One more update and not two: the pass steps the inner tween once.
    EXPECT_EQ(innerUpdates, 2);
}

TEST_F(TweeningTest, PausedTweenKeepsItsSlotAndResumesWhereItWas) {
    TweenHandle h = Tween::Create(1.0f);
    h.Push(UpdateType::Update);
    Step(0.25f);
    h.SetPauseIfAlive(true);
    // 2.5 seconds, well past the duration. A pause that still counted time would have finished the
    // tween and released it.
    for (int i = 0; i < 10; ++i) Step(0.25f);
    ASSERT_TRUE(h.IsAlive());
    EXPECT_FLOAT_EQ(h.Value()->Time(), 0.25f);
    EXPECT_EQ(Engine().RunningCount(), 1);
    h.SetPauseIfAlive(false);
    Step(0.25f);
    EXPECT_FLOAT_EQ(h.Value()->Time(), 0.5f);
}

// Push does not look at whether the tween was stopped: it takes a slot as usual, and the next step
// clears it. Neither the start nor the complete callback may run on the way.
TEST_F(TweeningTest, TweenStoppedBeforePushIsTakenThenDroppedSilently) {
    int calls = 0;
    TweenHandle h = Tween::Create(1.0f).AddOnStart([&] { ++calls; }).AddOnComplete([&] { ++calls; });
    h.Value()->Stop(false);
    h.Push(UpdateType::Update);
    EXPECT_EQ(Engine().RunningCount(), 1);
    Step(0.1f);
    EXPECT_EQ(Engine().RunningCount(), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(h.IsAlive());
}

TEST_F(TweeningTest, StopAllTweensCompletesEachOnceAndEnginesReleaseThem) {
    int completes = 0;
    Tween::Create(1.0f).AddOnComplete([&] { ++completes; }).Push(UpdateType::Update);
    Tween::Create(1.0f).AddOnComplete([&] { ++completes; }).Push(UpdateType::LateUpdate);
    Tween::Create(1.0f).AddOnComplete([&] { ++completes; }).Push(UpdateType::Segmented);
    TweenEngines::StopAllTweens(true);
    EXPECT_EQ(completes, 3);
    // The segmented engine lets go of its tweens during the call. The Update engine keeps the
    // stopped one in its slot until its next step, for which a step of zero time is enough.
    EXPECT_EQ(TweenEngines::GetEngine(UpdateType::Segmented).RunningCount(), 0);  // at once
    EXPECT_EQ(Engine().RunningCount(), 1);                                        // next step
    Step(0.0f);
    EXPECT_EQ(Engine().RunningCount(), 0);
    // A second call finds nothing left to complete, so the count must stay at three.
    TweenEngines::StopAllTweens(true);
    EXPECT_EQ(completes, 3);
}

// One step of the engine of `type`, as its moment of the frame runs it.
void StepEngine(UpdateType type) {
    ITweenEngine& engine = TweenEngines::GetEngine(type);
    // The segmented engine's Update takes no times, unlike UpdateTweens. It steps one segment per
    // call, which reaches the whole content here because the caller has a single tween in it.
    if (type == UpdateType::Segmented) dynamic_cast<SegmentedEngine&>(engine).Update();
    else dynamic_cast<EngineBase&>(engine).UpdateTweens(0.1f, 0.1f);
}

// Completing from outside leaves a sequential sequence completed but not stopped; every engine
// drops it after its next step, without stepping its members on or completing it again.
TEST_F(TweeningTest, EveryEngineDropsACompletedSequenceAfterItsNextStep) {
    enum class Completed { TheSequence, ItsLastMember };
    for (UpdateType type : {UpdateType::Update, UpdateType::FixedUpdate, UpdateType::LateUpdate, UpdateType::Segmented}) {
        for (Completed completed : {Completed::TheSequence, Completed::ItsLastMember}) {
            SCOPED_TRACE(std::string(UpdateTypeName(type)) +
                         (completed == Completed::TheSequence ? ", the sequence" : ", its last member"));
            // The counters belong to the sequence, not to its members. The push accounts for the
            // first of the two expected steps.
            int steps = 0, completes = 0;
            TweenHandle first = Tween::Create(1.0f), last = Tween::Create(1.0f);
            TweenSequenceHandle sequence = TweenSequence::Create({first, last});
            sequence.AddOnUpdate([&] { ++steps; }).AddOnComplete([&] { ++completes; });
            sequence.Push(type);
            if (completed == Completed::TheSequence) sequence.CompleteIfAlive();
            else last.CompleteIfAlive();

            StepEngine(type);
            EXPECT_FALSE(sequence.IsAlive());
            EXPECT_EQ(TweenEngines::GetEngine(type).RunningCount(), 0);
            // 20 steps of 0.1 s cover the full length of both members, so a sequence that was
            // still being stepped would show up in the counters.
            for (int i = 0; i < 20; ++i) StepEngine(type);
            EXPECT_EQ(steps, 2);  // the push step and the one that found it completed
            // Neither way of completing from outside runs the sequence's own complete callback,
            // and the engine must not run it while dropping the sequence.
            EXPECT_EQ(completes, 0);
        }
    }
}

// Pins the numbers in the content folder's settings file to the defaults. It does not use the
// tweening fixture, so it makes an engine of its own and needs the real content path.
TEST(TweeningProjectSettingsTest, TheShippedAssetLoadsWithTheDefaults) {
    if (Application::ContentPath().empty()) GTEST_SKIP() << "run through ctest, which names the content folder";
    Engine engine;
    const TweeningProjectSettings* loaded = AssetDatabase::Main().Load<TweeningProjectSettings>("settings/Tweening.json");
    ASSERT_NE(loaded, nullptr);
    // Loading registers it: the engines are made with it.
    const TweeningProjectSettings& s = TweeningProjectSettings::GetOrDefaults();
    EXPECT_EQ(&s, loaded);
    EXPECT_EQ(s.UpdateCapacity(), 500);
    EXPECT_EQ(s.FixedCapacity(), 500);
    EXPECT_EQ(s.LateCapacity(), 200);
    EXPECT_EQ(s.SegmentedCapacity(), 100);
    EXPECT_EQ(s.SegmentSize(), 50);
}

TEST_F(TweeningTest, EnginesLiveOnThePersistentHostInRegistryOrder) {
    GameObject* host = GameObject::Find("tween_engine");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetScene(), &engine->PersistentScene());
    const auto engines = TweenEngines::EnumerateEngines();
    ASSERT_EQ(engines.size(), 4u);
    // The position in the list equals the numeric value of the UpdateType, so reordering either
    // one breaks this.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(engines[static_cast<std::size_t>(i)]->updateType(), UpdateType(i));
    EXPECT_EQ(engines[0]->MaxCount(), 500);
    EXPECT_EQ(engines[1]->MaxCount(), 500);
    EXPECT_EQ(engines[2]->MaxCount(), 200);
    EXPECT_EQ(engines[3]->MaxCount(), 50 * 100);
    // One engine per update type: a second one is refused with an error, and the component added
    // for it must be gone again, as the count below shows.
    EXPECT_THROW(TweenEngines::CreateEngine<UpdateEngine>(*host, 10), std::logic_error);
    std::vector<UpdateEngine*> updateEngines;
    host->GetComponents(updateEngines);
    EXPECT_EQ(updateEngines.size(), 1u);  // the refused one is not left behind
    EXPECT_THROW(TweenEngines::GetEngine(UpdateType(7)), std::logic_error);
}

TEST_F(TweeningTest, EnginesRunAtTheirMomentsOfTheFrame) {
    float updateTime = 0, fixedTime = 0, lateTime = 0;
    // 100 seconds long, so that the tweens are still running after the 60 frames and the raw
    // pointers taken below remain valid when their times are read.
    TweenHandle u = Tween::Create(100.0f), f = Tween::Create(100.0f), l = Tween::Create(100.0f);
    Tween* ut = u.Value();
    Tween* ft = f.Value();
    Tween* lt = l.Value();
    u.Push(UpdateType::Update);
    f.Push(UpdateType::FixedUpdate);
    l.Push(UpdateType::LateUpdate);
    Frames(60);  // one second at 60 fps; physics steps of 0.02 s
    updateTime = ut->Time();
    fixedTime = ft->Time();
    lateTime = lt->Time();
    EXPECT_NEAR(updateTime, 1.0f, 1e-4f);
    EXPECT_NEAR(lateTime, 1.0f, 1e-4f);
    // Fixed steps come in units of 0.02 s and may trail the frame time by up to one of them, hence
    // the wider tolerance.
    EXPECT_NEAR(fixedTime, 1.0f, 0.021f);
}

// 120 tweens in segments of 50: 50, 50 and 20; each segment steps every third frame with
// about three frames of game time.
TEST_F(TweeningTest, SegmentedEngineStepsOneSegmentPerFrame) {
    auto& segmented = dynamic_cast<SegmentedEngine&>(TweenEngines::GetEngine(UpdateType::Segmented));
    std::vector<TweenHandle> handles;
    std::vector<int> updates(120, 0);
    for (int i = 0; i < 120; ++i) {
        TweenHandle h = Tween::Create(100.0f).AddOnUpdate([&updates, i] { ++updates[static_cast<std::size_t>(i)]; });
        h.Push(UpdateType::Segmented);
        handles.push_back(h);
    }
    ASSERT_EQ(segmented.SegmentCount(), 3);
    EXPECT_EQ(segmented.GetSegment(0).Count(), 50);
    EXPECT_EQ(segmented.GetSegment(1).Count(), 50);
    EXPECT_EQ(segmented.GetSegment(2).Count(), 20);

    Frames(1);
    EXPECT_EQ(updates[0], 2);   // push step + this frame
    EXPECT_EQ(updates[50], 1);  // not yet
    // Frames 2 and 3 step the other two segments, which completes the first round. The indexes
    // checked are the first and last tween of each segment.
    Frames(2);
    for (int i : {0, 49, 50, 99, 100, 119}) EXPECT_EQ(updates[static_cast<std::size_t>(i)], 2) << i;
    Frames(3);
    for (int i : {0, 50, 119}) EXPECT_EQ(updates[static_cast<std::size_t>(i)], 3) << i;
    // Each step covered three frames of game time.
    const float frame = 1.0f / 60.0f;
    // Segment 0 was stepped in frames 1 and 4 and has received 4 frames of time; segment 2 was
    // stepped in frames 3 and 6 and has received all 6. Tweens in different segments may thus be a
    // few frames apart, but no time is lost.
    EXPECT_NEAR(handles[0].Value()->Time(), 4 * frame, 1e-4f);
    EXPECT_NEAR(handles[119].Value()->Time(), 6 * frame, 1e-4f);
}

TEST_F(TweeningTest, EmptiedSegmentIsRemovedAndTheNextIsSteppedNextFrame) {
    auto& segmented = dynamic_cast<SegmentedEngine&>(TweenEngines::GetEngine(UpdateType::Segmented));
    std::vector<TweenHandle> first;
    for (int i = 0; i < 50; ++i) {
        TweenHandle h = Tween::Create(100.0f);
        h.Push(UpdateType::Segmented);
        first.push_back(h);
    }
    int secondUpdates = 0;
    // The first segment is full with 50 tweens, so this one opens a second segment.
    Tween::Create(100.0f).AddOnUpdate([&] { ++secondUpdates; }).Push(UpdateType::Segmented);
    ASSERT_EQ(segmented.SegmentCount(), 2);
    for (auto& h : first) h.StopIfAlive();
    Frames(1);  // steps segment 0, now empty: removed
    EXPECT_EQ(segmented.SegmentCount(), 1);
    // The index stays at 0 after the removal, because the following segment has moved into that
    // place. Advancing it as well would skip that segment for a round.
    EXPECT_EQ(segmented.CurrentSegmentIndex(), 0);
    // Still just the zero-time step from the push: the frame that removes a segment does not step
    // the next one too.
    EXPECT_EQ(secondUpdates, 1);
    Frames(1);
    EXPECT_EQ(secondUpdates, 2);
}

}  // namespace
}  // namespace tether::test
