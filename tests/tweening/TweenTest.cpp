/*
 * Checks the life of a single tween from creation through push, delay, loops, pause, stop and
 * completion to its release and reuse. Probe supplies a float for modules to drive and Counter
 * records callbacks; a test configures a handle, pushes it, and advances the engine by chosen
 * amounts. Until the push, handles keep the tween alive; from then on the engine does, and it
 * drops the tween once it has stopped. Modules have to be added before the push, which already
 * runs a first update when there is no delay.
 */
#include <limits>
#include <string>
#include <vector>

#include "tests/tweening/TweeningTest.h"
#include "tweening/BaseTweenData.h"
#include "tweening/TweenConstructor.h"
#include "tweening/TweenHandle.h"
#include "tweening/ValueModule.h"

namespace tether::test {
namespace {

// A float the tweens drive, with every value written.
struct Probe {
    float value = 0.0f;
    std::vector<float> writes;

    // The module keeps a pointer to this Probe, so the Probe has to stay in place and outlive the
    // tween. The getter supplies the start value and the setter logs every write, repeats
    // included.
    TweenModulePtr<> Module(float to) {
        return ValueModule<float>::Get([this] { return value; },
                                       [this](float v) {
                                           value = v;
                                           writes.push_back(v);
                                       },
                                       [](float a, float b, float t) { return a + (b - a) * t; }, to);
    }
};

// Counts every callback of a tween.
struct Counter {
    int starts = 0, updates = 0, loops = 0, completes = 0, pauses = 0;
    // Has to be called before the push, or the start and first update are missed. The callbacks
    // point at this Counter, so it has to outlive them.
    TweenHandle& Attach(TweenHandle& h) {
        return h.AddOnStart([this] { ++starts; })
            .AddOnUpdate([this] { ++updates; })
            .AddOnNewLoop([this](ITween&) { ++loops; })
            .AddOnPauseChanged([this](ITween&, bool) { ++pauses; })
            .AddOnComplete([this] { ++completes; });
    }
};

TEST_F(TweeningTest, TweenWithoutDelayStartsAndUpdatesInsideThePush) {
    Probe probe;
    Counter c;
    TweenHandle h = Tween::Create(1.0f).AddModule(probe.Module(10.0f)).SetEase(&Easing::Back::In);
    c.Attach(h);
    probe.writes.clear();
    h.Push(UpdateType::Update);
    EXPECT_EQ(c.starts, 1);
    EXPECT_EQ(c.updates, 1);
    EXPECT_EQ(probe.writes, std::vector<float>{0.0f});  // Ease(0)
}

// Two steps of 0.4 s pass the 0.5 s delay by 0.3 s, yet the tween's time is then 0.4: the step
// that ends the delay counts in full, and the earlier one adds nothing.
TEST_F(TweeningTest, DelayCountsTheWholeDeltaOfTheStepInWhichItEnds) {
    Counter c;
    TweenHandle h = Tween::Create(2.0f, 0.5f);
    c.Attach(h);
    h.Push(UpdateType::Update);
    Step(0.4f);
    EXPECT_EQ(c.starts, 0);
    EXPECT_EQ(c.updates, 0);
    EXPECT_FLOAT_EQ(h.Value()->Time(), 0.0f);
    Step(0.4f);
    EXPECT_EQ(c.starts, 1);
    EXPECT_EQ(c.updates, 1);
    EXPECT_FLOAT_EQ(h.Value()->Time(), 0.4f);
}

TEST_F(TweeningTest, RepeatLoopsRestartAtZeroAndTheLastLoopEndCompletes) {
    Counter c;
    Probe probe;
    TweenHandle h = Tween::Create(1.0f).SetLoopType(LoopType::Repeat).SetMaxLoopCount(3).AddModule(probe.Module(1.0f));
    c.Attach(h);
    h.Push(UpdateType::Update);
    Step(0.6f);
    Step(0.6f);  // loop end 1; the 0.2 s past it is dropped
    EXPECT_EQ(c.loops, 1);
    EXPECT_FLOAT_EQ(h.Value()->Time(), 0.0f);
    EXPECT_EQ(h.Value()->CurrentLoopCount(), 2);
    // At the loop end the module got the end value, then the new loop's start.
    ASSERT_GE(probe.writes.size(), 2u);
    EXPECT_FLOAT_EQ(probe.writes[probe.writes.size() - 2], 1.0f);
    EXPECT_FLOAT_EQ(probe.writes.back(), 0.0f);
    Step(1.0f);
    EXPECT_EQ(c.loops, 2);
    EXPECT_EQ(c.completes, 0);
    Step(1.0f);
    EXPECT_EQ(c.loops, 2);
    EXPECT_EQ(c.completes, 1);
    EXPECT_FALSE(h.IsAlive());  // removed by the engine in that step
}

// On the way back, time runs down through the same ease: 0.25 s after the turn it is In(0.75) =
// 0.5625, so the value is 2.25. Easing the elapsed 0.25 and mirroring it would give 3.75.
TEST_F(TweeningTest, PingPongRunsTheModulesBackToTheirStart) {
    Probe probe;
    TweenHandle h = Tween::Create(1.0f)
                        .SetLoopType(LoopType::PingPong)
                        .SetMaxLoopCount(2)
                        .SetEase(&Easing::Quadratic::In)
                        .AddModule(probe.Module(4.0f));
    h.Push(UpdateType::Update);
    Step(1.0f);  // first loop end: direction flips
    EXPECT_EQ(h.Value()->Direction(), -1);
    Step(0.25f);
    EXPECT_FLOAT_EQ(probe.value, 4.0f * Easing::Quadratic::In(0.75f));
    Step(0.75f);
    EXPECT_FLOAT_EQ(probe.value, 0.0f);
}

TEST_F(TweeningTest, LastStepGivesModulesTheEndTwiceThenUpdateThenComplete) {
    std::vector<std::string> events;
    TweenHandle h = Tween::Create(1.0f).SetEase(&Easing::Back::Out);
    h.AddModule(ValueModule<float>::Get([] { return 0.0f; },
                                        [&](float v) { events.push_back("module " + std::to_string(v)); },
                                        [](float a, float b, float t) { return a + (b - a) * t; }, 1.0f))
        .AddOnUpdate([&] { events.push_back("update"); })
        .AddOnComplete([&] { events.push_back("complete"); });
    h.Push(UpdateType::Update);
    events.clear();
    Step(2.0f);
    // Built with to_string like the recorded entries, whose six decimals hide small rounding in
    // Back::Out(1).
    const std::string one = "module " + std::to_string(1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{one, one, "update", "complete"}));
}

TEST_F(TweeningTest, StopFiresCompleteOnlyWhenAskedAndOnlyOnce) {
    Counter a, b;
    TweenHandle ha = Tween::Create(1.0f), hb = Tween::Create(1.0f);
    a.Attach(ha);
    b.Attach(hb);
    ha.Push(UpdateType::Update);
    hb.Push(UpdateType::Update);
    ha.StopIfAlive(false);
    hb.StopIfAlive(true);
    hb.StopIfAlive(true);
    EXPECT_EQ(a.completes, 0);
    EXPECT_EQ(b.completes, 1);
}

// With no loop limit set there is no last loop to finish, so CompleteIfAlive jumps to the next
// loop: the loop callback fires once, time returns to 0 and the tween stays alive.
TEST_F(TweeningTest, CompleteOnAnEndlessTweenEndsOnlyTheCurrentLoop) {
    Counter c;
    TweenHandle h = Tween::Create(1.0f).SetLoopType(LoopType::Repeat);
    c.Attach(h);
    h.Push(UpdateType::Update);
    h.CompleteIfAlive();
    EXPECT_EQ(c.loops, 1);
    EXPECT_EQ(c.completes, 0);
    EXPECT_FLOAT_EQ(h.Value()->Time(), 0.0f);
    Step(0.1f);
    EXPECT_TRUE(h.IsAlive());
}

TEST_F(TweeningTest, CompleteEndsAPendingDelayAndFinishesAOnePassTween) {
    Counter c;
    Probe probe;
    TweenHandle h = Tween::Create(1.0f, 5.0f).AddModule(probe.Module(3.0f));
    c.Attach(h);
    h.Push(UpdateType::Update);
    // Skips the 5 s delay in one call: start fires, the end value 3 is written and complete fires,
    // without any step in between.
    h.CompleteIfAlive();
    EXPECT_EQ(c.starts, 1);
    EXPECT_EQ(c.completes, 1);
    EXPECT_FLOAT_EQ(probe.value, 3.0f);
    h.CompleteIfAlive();  // stopped: no effect
    EXPECT_EQ(c.completes, 1);
}

// With a duration of 0, progress stays at 0, so each write is 5 * Ease(0) and the end value isn't
// reached. Neither steps nor CompleteIfAlive end such a tween.
TEST_F(TweeningTest, ZeroDurationTweenNeverCompletes) {
    Counter c;
    Probe probe;
    TweenHandle h = Tween::Create(0.0f).AddModule(probe.Module(5.0f)).SetEase(&Easing::Elastic::InOut);
    c.Attach(h);
    h.Push(UpdateType::Update);
    for (int i = 0; i < 5; ++i) Step(1.0f);
    h.CompleteIfAlive();
    EXPECT_EQ(c.completes, 0);
    EXPECT_TRUE(h.IsAlive());
    for (float w : probe.writes) EXPECT_FLOAT_EQ(w, 5.0f * Easing::Elastic::InOut(0.0f));
}

TEST_F(TweeningTest, PauseCallbackRunsOnlyOnAChange) {
    Counter c;
    TweenHandle h = Tween::Create(1.0f);
    c.Attach(h);
    h.SetPauseIfAlive(true);
    h.SetPauseIfAlive(true);
    EXPECT_EQ(c.pauses, 1);
    h.SetPauseIfAlive(false);
    EXPECT_EQ(c.pauses, 2);
}

// The limit is checked at a loop end, so a limit of 0 still plays one full pass before completing.
TEST_F(TweeningTest, MaxLoopCountZeroMakesTheFirstLoopEndFinal) {
    Counter c;
    TweenHandle h = Tween::Create(1.0f).SetLoopType(LoopType::Repeat).SetMaxLoopCount(0);
    c.Attach(h);
    h.Push(UpdateType::Update);
    Step(1.0f);
    EXPECT_EQ(c.loops, 0);
    EXPECT_EQ(c.completes, 1);
}

TEST_F(TweeningTest, BaseTweenDataDefaultsAndNegativeLoopCountMeansUnlimited) {
    const BaseTweenData d = BaseTweenData::Default();
    EXPECT_EQ(d.duration, 3.0f);
    EXPECT_EQ(d.maxLoopsCount, -1);
    BaseTweenData data;
    data.duration = 0.5f;
    data.delay = 0.25f;
    data.loopType = LoopType::Repeat;
    data.ease = EaseAggregator::FromPreset(2);
    TweenHandle h = Tween::Create(data);
    // Create turns the data's -1 into MAX_LOOP_COUNT, a conversion SetMaxLoopCount doesn't make.
    EXPECT_EQ(h.Value()->MaxLoopCount(), Tween::MAX_LOOP_COUNT);
    EXPECT_EQ(h.Value()->Delay(), 0.25f);
    EXPECT_FLOAT_EQ(h.Value()->GetEase()(0.5f), Easing::Quadratic::Out(0.5f));
    h.SetMaxLoopCount(-4);  // taken as given here
    EXPECT_EQ(h.Value()->MaxLoopCount(), -4);
    h.SetEase([](float k) { return k * 0.5f; });
    EXPECT_FLOAT_EQ(h.Value()->GetEase()(0.5f), 0.25f);
    const float scale = 3.0f;
    // A lambda with a capture can't convert to a function pointer, unlike the one above, so
    // SetEase has to take both kinds. The result 1.5 also shows that eases aren't clamped to 1.
    h.SetEase([scale](float k) { return k * scale; });
    EXPECT_FLOAT_EQ(h.Value()->GetEase()(0.5f), 1.5f);
}

TEST_F(TweeningTest, IgnoreTimescaleRunsOnUnscaledTime) {
    TweenHandle scaled = Tween::Create(10.0f), unscaled = Tween::Create(10.0f).SetIgnoreTimescale(true);
    scaled.Push(UpdateType::Update);
    unscaled.Push(UpdateType::Update);
    // The first delta is scaled, the second unscaled; they differ so that a mix-up would show.
    Engine().UpdateTweens(0.1f, 0.4f);
    EXPECT_FLOAT_EQ(scaled.Value()->Time(), 0.1f);
    EXPECT_FLOAT_EQ(unscaled.Value()->Time(), 0.4f);
}

TEST_F(TweeningTest, HandleOwnershipFromCreationToRelease) {
    TweenHandle h = Tween::Create(0.5f);
    TweenHandle copy = h;  // shares the creation hold
    EXPECT_TRUE(h.StrongReferenceExist());
    EXPECT_TRUE(copy.StrongReferenceExist());
    h.Push(UpdateType::Update);
    EXPECT_FALSE(copy.StrongReferenceExist());  // the push ended it for every copy
    EXPECT_THROW(copy.Push(UpdateType::Update), std::logic_error);
    EXPECT_EQ(CountErrors("TWEENING: Tween already pushed."), 1);
    EXPECT_TRUE(copy.IsAlive());  // the engine holds it
    Step(1.0f);
    EXPECT_FALSE(h.IsAlive());
    EXPECT_FALSE(copy.IsAlive());
    int calls = 0;
    // The tween is gone by now. The IfAlive calls then do nothing, while SetLoopType and a push
    // through an empty handle throw.
    copy.AddOnCompleteIfAlive([&](ITween&) { ++calls; });
    copy.StopIfAlive(true);
    copy.CompleteIfAlive();
    copy.ResetValuesIfAlive();
    EXPECT_EQ(calls, 0);
    EXPECT_THROW(copy.SetLoopType(LoopType::Repeat), std::logic_error);
    EXPECT_THROW(TweenHandle::Empty().Push(), std::logic_error);
}

TEST_F(TweeningTest, AbandonedTweenIsReleasedWithItsModules) {
    Probe probe;
    const auto& pool = ValueModule<float>::Pool();
    ASSERT_EQ(pool.CountActive(), 0u);
    TweenHandle observer;
    {
        TweenHandle h = Tween::Create(1.0f).AddModule(probe.Module(1.0f));
        observer = h;
        EXPECT_EQ(pool.CountActive(), 1u);
    }
    // `observer` shares the creation hold, so the tween is still here.
    EXPECT_TRUE(observer.IsAlive());
    // The last hold goes here, which releases the tween and returns its module to the pool
    // although it was never pushed.
    observer = TweenHandle::Empty();
    EXPECT_EQ(pool.CountActive(), 0u);
}

TEST_F(TweeningTest, AddModuleAfterPushIsRefusedAndTheModuleReturnsToItsPool) {
    Probe probe;
    TweenHandle h = Tween::Create(1.0f);
    TweenHandle keep = h;
    h.Push(UpdateType::Update);
    keep.AddModule(probe.Module(1.0f));
    EXPECT_EQ(CountErrors("TWEENING: Cannot AddModule module if Tween already pushed."), 1);
    EXPECT_TRUE(keep.Value()->ModuleCount() == 0);
    EXPECT_EQ(ValueModule<float>::Pool().CountActive(), 0u);
}

// Tweens come back from their pool: one that ran back under PingPong on unscaled time, with
// two modules and an ease that is no preset, must leave none of that to the next tween made.
TEST_F(TweeningTest, AReusedTweenStartsPlainWhateverItsLastUseWas) {
    Probe first, second, next;
    TweenHandle used = Tween::Create(1.0f)
                           .AddModule(first.Module(1.0f))
                           .AddModule(second.Module(1.0f))
                           .SetEase(Ease([](float k) { return k * 0.5f; }))
                           .SetLoopType(LoopType::PingPong)
                           .SetIgnoreTimescale(true);
    const Tween* usedTween = used.Value();
    used.Push(UpdateType::Update);
    Engine().UpdateTweens(0.0f, 1.0f);  // the first loop ends: it runs back from here
    ASSERT_EQ(usedTween->Direction(), -1);
    used.StopIfAlive();
    // Stopping only marks the tween; a step, even one of zero length, lets the engine drop it and
    // return it to the pool.
    Step(0.0f);
    ASSERT_FALSE(used.IsAlive());

    TweenHandle h = Tween::Create(1.0f).AddModule(next.Module(2.0f));
    ASSERT_EQ(h.Value(), usedTween);  // the pool hands out the last released tween first
    EXPECT_EQ(h.Value()->ModuleCount(), 1);
    EXPECT_EQ(h.Value()->Direction(), 1);
    EXPECT_FALSE(h.Value()->IgnoreTimescale());
    const Ease plain = h.Value()->GetEase();
    // target() gives null unless the ease holds a plain function pointer, so it tells the default
    // from the lambda set earlier. The pointer refers into the local copy and is valid while that
    // lives.
    const EaseFunction* ease = plain.target<EaseFunction>();
    ASSERT_NE(ease, nullptr);
    EXPECT_EQ(*ease, &Easing::Linear);
    h.Push(UpdateType::Update);
    // 2.0 * 0.25 gives 0.5. A leftover unscaled flag would give 1.0, the old halving ease 0.25.
    // The old probes stay at their last value, 1.0 * 0.5.
    Engine().UpdateTweens(0.25f, 0.5f);
    EXPECT_FLOAT_EQ(next.value, 0.5f);  // linear, forward, scaled time, its one module
    EXPECT_FLOAT_EQ(first.value, 0.5f);  // the old modules are not stepped again
    EXPECT_FLOAT_EQ(second.value, 0.5f);
}

TEST_F(TweeningTest, ResetValuesWritesTheStartBack) {
    Probe probe;
    probe.value = 2.0f;
    TweenHandle h = Tween::Create(1.0f).AddModule(probe.Module(6.0f));
    h.Push(UpdateType::Update);
    Step(0.5f);
    EXPECT_FLOAT_EQ(probe.value, 4.0f);
    // Writes the start value back without rewinding: time stays at 0.5.
    h.ResetValuesIfAlive();
    EXPECT_FLOAT_EQ(probe.value, 2.0f);
    EXPECT_FLOAT_EQ(h.Value()->Time(), 0.5f);
}

TEST_F(TweeningTest, DisposeTwiceLogsWithoutTheTag) {
    TweenHandle h = Tween::Create(1.0f);
    h.Value()->Dispose();
    h.Value()->Dispose();
    EXPECT_EQ(CountErrors("Tween.Dispose() called multiple times"), 1);
}

// The constructor fills the caller's handle and the destructor pushes, so modules have to be added
// inside the braces.
TEST_F(TweeningTest, TweenConstructorPushesAtTheEndOfItsScope) {
    Probe probe;
    TweenHandle tween;
    {
        TweenConstructor scope(1.0f, tween);
        tween.AddModule(probe.Module(2.0f));
        EXPECT_FALSE(tween.Value()->Pushed());
    }
    ASSERT_TRUE(tween.IsAlive());
    EXPECT_TRUE(tween.Value()->Pushed());
    Step(0.5f);
    EXPECT_FLOAT_EQ(probe.value, 1.0f);
}

TEST_F(TweeningTest, TweenConstructorDoesNotPushWhenConfigurationThrows) {
    TweenHandle tween;
    try {
        TweenConstructor scope(1.0f, tween);
        throw std::runtime_error("configuration failed");
    } catch (const std::runtime_error&) {
    }
    // An exception leaves the scope through the same destructor, which then must not push a
    // half-configured tween. Either a dead handle or an unpushed tween passes.
    EXPECT_FALSE(tween.IsAlive() && tween.Value()->Pushed());
    EXPECT_EQ(Engine().RunningCount(), 0);
}

TEST_F(TweeningTest, CallbackMayStopItsOwnTweenAndPushAnother) {
    int second = 0;
    TweenHandle h = Tween::Create(1.0f);
    TweenHandle self = h;
    h.AddOnUpdate([&] {
        // The push runs an update at time 0; the guard lets that one pass, so that the stop and
        // the new push happen in the middle of an engine step.
        if (self.Value()->Time() > 0.0f) {
            self.StopIfAlive(false);
            Tween::Create(1.0f).AddOnStart([&] { ++second; }).Push(UpdateType::Update);
        }
    });
    h.Push(UpdateType::Update);
    Step(0.1f);
    EXPECT_EQ(second, 1);
    // The stopped tween is dropped in this step, leaving the one pushed from the callback. That
    // one is held by the engine alone, as its handle was a temporary.
    Step(0.1f);
    EXPECT_FALSE(self.IsAlive());
    EXPECT_EQ(Engine().RunningCount(), 1);
}

}  // namespace
}  // namespace tether::test
