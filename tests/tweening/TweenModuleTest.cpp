/*
 * Drives single tween modules through a running engine and compares what they write with
 * hand-computed values. A module is usually taken from its pool, moved into a tween, pushed to an
 * update type and advanced with Step, after which the target is read. A push already runs the
 * modules once, at the start of the tween. Modules go back to pools reached through static
 * functions, so one that a test leaves held would skew counts read later.
 */
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Rotation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/tweening/TweeningTest.h"
#include "tweening/ColorAggregator.h"
#include "tweening/LinkValidationModule.h"
#include "tweening/PositionModule.h"
#include "tweening/RotationModule.h"
#include "tweening/ScaleModule.h"
#include "tweening/TimelineModule.h"
#include "tweening/TweenHandle.h"
#include "tweening/ValueModule.h"

namespace tether::test {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The child is attached without keeping its world position, so local zero puts it at world (10, 0,
// 0). Halfway to world (12, 4, 0) is (11, 2, 0); a target read as local would head for x = 22. The
// first tween is stopped so that the two don't write the same transform.
TEST_F(TweeningTest, PositionModuleMovesInWorldOrLocalSpace) {
    GameObject& parent = GameObject::Create("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    GameObject& child = GameObject::Create("child");
    child.GetTransform().SetParent(&parent.GetTransform(), false);
    Transform& t = child.GetTransform();

    TweenHandle world = Tween::Create(1.0f).AddModule(PositionModule::Get(t, Vector3(12, 4, 0)));
    world.Push(UpdateType::Update);
    Step(0.5f);
    ExpectNear(t.GetPosition(), {11, 2, 0});
    world.StopIfAlive();

    TweenHandle local =
        Tween::Create(1.0f).AddModule(PositionModule::Get(t, Vector3(0, 0, 2), PositionModule::Space::Self));
    local.Push(UpdateType::Update);
    Step(1.0f);
    ExpectNear(t.GetLocalPosition(), {0, 0, 2});
}

// A relative target is an offset added to the position at the start of each loop, so three loops
// of +1 carry x from 1 to 4. Measured once from the first start, it would leave x at 2.
TEST_F(TweeningTest, RelativePositionUnderRepeatMovesAgainEveryLoop) {
    Transform& t = GameObject::Create("mover").GetTransform();
    t.SetPosition({1, 1, 1});
    Tween::Create(1.0f)
        .SetLoopType(LoopType::Repeat)
        .SetMaxLoopCount(3)
        .AddModule(PositionModule::Get(t, Vector3(1, 0, 0), PositionModule::SPACE, false, true))
        .Push(UpdateType::Update);
    for (int i = 0; i < 12; ++i) Step(0.25f);
    ExpectNear(t.GetPosition(), {4, 1, 1});
}

// Unlike under Repeat, the second loop must not add the offset again: x goes from 0 to 1 and back
// through 0.5.
TEST_F(TweeningTest, RelativePositionUnderPingPongComesBack) {
    Transform& t = GameObject::Create("mover").GetTransform();
    Tween::Create(1.0f)
        .SetLoopType(LoopType::PingPong)
        .SetMaxLoopCount(2)
        .AddModule(PositionModule::Get(t, Vector3(1, 0, 0), PositionModule::SPACE, false, true))
        .Push(UpdateType::Update);
    Step(1.0f);
    ExpectNear(t.GetPosition(), {1, 0, 0});  // the way back starts where the first loop ended
    Step(0.5f);
    ExpectNear(t.GetPosition(), {0.5f, 0, 0});
    Step(0.5f);
    ExpectNear(t.GetPosition(), {0, 0, 0});
}

// The last argument lists the axes the module leaves alone. With X and Z held, only y moves, from
// 2 halfway to 9, which is 5.5.
TEST_F(TweeningTest, PositionConstraintsKeepTheNamedAxes) {
    Transform& t = GameObject::Create("mover").GetTransform();
    t.SetPosition({1, 2, 3});
    Tween::Create(1.0f)
        .AddModule(PositionModule::Get(t, Vector3(9, 9, 9), PositionModule::SPACE, false, false, Axis::X | Axis::Z))
        .Push(UpdateType::Update);
    Step(0.5f);
    ExpectNear(t.GetPosition(), {1, 5.5f, 3});
}

// The goal is read anew while the tween runs. After it jumps from 2 to 4, the value at 0.7 s is 4
// * Out(0.7), with no trace of the old goal. Back::Out exceeds 1 there, so a result above 4 also
// shows that interpolation isn't clamped.
TEST_F(TweeningTest, PositionFollowsALiveSourceAndOvershoots) {
    Transform& t = GameObject::Create("mover").GetTransform();
    Transform& goal = GameObject::Create("goal").GetTransform();
    goal.SetPosition({2, 0, 0});
    Tween::Create(1.0f)
        .SetEase(&Easing::Back::Out)
        .AddModule(PositionModule::Get(t, PositionAggregator::FromTransform(goal)))
        .Push(UpdateType::Update);
    Step(0.5f);
    goal.SetPosition({4, 0, 0});
    Step(0.2f);
    ExpectNear(t.GetPosition(), {4 * Easing::Back::Out(0.7f), 0, 0});
    EXPECT_GT(t.GetPosition().x, 4.0f);
    EXPECT_THROW(PositionAggregator{PositionGetter{}}, std::invalid_argument);
}

// The absolute tween ends at 90 degrees before the relative one starts, so that one runs from 90.
// At half time it has added 135 and reads 225; turning the short way, by -90, would read 45.
TEST_F(TweeningTest, RotationModuleAbsoluteAndRelative) {
    Transform& t = GameObject::Create("spinner").GetTransform();
    TweenHandle abs = Tween::Create(1.0f).AddModule(RotationModule::Get(t, Vector3(0, 90, 0)));
    abs.Push(UpdateType::Update);
    Step(0.5f);
    ExpectNear(t.GetEulerAngles(), {0, 45, 0}, 1e-3f);
    Step(0.5f);
    ExpectNear(t.GetEulerAngles(), {0, 90, 0}, 1e-3f);

    // Relative Euler offsets may exceed a half turn: 270 degrees the long way round.
    Tween::Create(1.0f)
        .AddModule(RotationModule::Get(t, Vector3(0, 270, 0), RotationModule::SPACE, false, true))
        .Push(UpdateType::Update);
    Step(0.5f);
    ExpectNear(t.GetEulerAngles(), {0, 225, 0}, 1e-3f);
}

// One tween moves and turns the same body. The parent already faces 90 degrees about y, so a local
// 90 reads as 180 in world space. Only the end state is compared, so Frames(60) has to cover the
// 0.5 s duration.
TEST_F(TweeningTest, RigidBodyTargetsMoveThroughKinematicMoves) {
    GameObject& parent = GameObject::Create("platform");
    parent.GetTransform().SetPosition({0, 10, 0});
    parent.GetTransform().SetRotation(EulerDegrees({0, 90, 0}));
    GameObject& g = GameObject::Create("lift");
    g.GetTransform().SetParent(&parent.GetTransform(), false);
    g.AddComponent<BoxCollider>();
    Rigidbody& body = g.AddComponent<Rigidbody>();
    body.SetKinematic(true);

    // In self space the destination is in the parent's frame: local (2, 0, 0) is world (0, 10, -2).
    Tween::Create(0.5f)
        .AddModule(PositionModule::Get(body, Vector3(2, 0, 0), PositionModule::Space::Self))
        .AddModule(RotationModule::Get(body, Vector3(0, 90, 0), RotationModule::Space::Self))
        .Push(UpdateType::FixedUpdate);
    Frames(60);
    ExpectNear(body.GetPosition(), {0, 10, -2}, 1e-3f);
    ExpectNear(g.GetTransform().GetLocalPosition(), {2, 0, 0}, 1e-3f);
    ExpectNear(g.GetTransform().GetEulerAngles(), {0, 180, 0}, 1e-2f);
}

// Y is held in the first tween, so it passes (2, 1, 2) and ends at (3, 1, 3). It has to finish
// before the relative tween starts, which adds (1, 1, 1) to that end scale.
TEST_F(TweeningTest, ScaleModuleWithConstraintsAndRelativeOffset) {
    GameObject& g = GameObject::Create("grower");
    Tween::Create(1.0f).AddModule(ScaleModule::Get(g, 3.0f, false, Axis::Y)).Push(UpdateType::Update);
    Step(0.5f);
    ExpectNear(g.GetTransform().GetLocalScale(), {2, 1, 2});
    Step(0.5f);
    Tween::Create(1.0f).AddModule(ScaleModule::Get(g, Vector3(1, 1, 1), true)).Push(UpdateType::Update);
    Step(1.0f);
    ExpectNear(g.GetTransform().GetLocalScale(), {4, 2, 4});
}

// The link module is added second yet sits at index 0. Once the link is gone it stops the tween
// within that step, so x stays at 5 instead of moving to 7.5. Such a stop doesn't count as
// completion, and the tween object lives on until the next step.
TEST_F(TweeningTest, LinkValidationStopsTheTweenBeforeOtherModulesRun) {
    GameObject& link = GameObject::Create("link");
    Transform& t = GameObject::Create("mover").GetTransform();
    int completes = 0;
    TweenHandle h = Tween::Create(1.0f)
                        .AddModule(PositionModule::Get(t, Vector3(10, 0, 0)))
                        .AddModule(LinkValidationModule::Get(link))
                        .AddOnComplete([&] { ++completes; });
    EXPECT_TRUE(h.Value()->ModuleAt(0)->RunsFirst());
    h.Push(UpdateType::Update);
    Step(0.5f);
    ExpectNear(t.GetPosition(), {5, 0, 0});
    engine->DestroyImmediate(link);
    Step(0.25f);
    ExpectNear(t.GetPosition(), {5, 0, 0});
    EXPECT_TRUE(h.Value()->Stopped());
    Step(0.25f);  // the engine drops the stopped tween
    EXPECT_FALSE(h.IsAlive());
    EXPECT_EQ(completes, 0);
}

// Whatever mix of block-made, single and plain-copied modules comes back, the pool keeps at
// most kMaxKept and counts every module it holds. A plain copy is made outside the pool and
// becomes the pool's when it is released, below the limit or at it.
TEST_F(TweeningTest, ModulePoolKeepsAtMostItsLimitOfReleasedModules) {
    using Pool = ModulePool<ValueModule<double>>;
    auto& pool = ValueModule<double>::Pool();
    // The counts below are absolute, so a module still held from elsewhere would make them
    // meaningless; hence the fatal check.
    ASSERT_EQ(pool.CountActive(), 0u);
    for (int round = 0; round < 2; ++round) {
        std::vector<TweenModulePtr<>> held;
        for (std::size_t i = 0; i < Pool::kMaxKept + 100; ++i) held.push_back(ValueModule<double>::GetInstance());
        // Copy() allocates outside the pool, which is why the active count expected next leaves
        // these ten out.
        for (int i = 0; i < 10; ++i) held.push_back(held.front()->Copy());
        EXPECT_EQ(pool.CountActive(), Pool::kMaxKept + 100) << round;
        // Released in an order that mixes single modules into the block ones.
        for (std::size_t i = 0; i < held.size(); i += 2) held[i].reset();
        for (std::size_t i = 1; i < held.size(); i += 2) held[i].reset();
        EXPECT_EQ(pool.CountInactive(), Pool::kMaxKept) << round;
        EXPECT_EQ(pool.CountAll(), Pool::kMaxKept) << round;
        EXPECT_EQ(pool.CountActive(), 0u) << round;
    }
}

// Past the in-place module slots the list moves elsewhere; order, the link check running first
// and the return of every module to its pool must survive the move.
TEST_F(TweeningTest, ManyModulesKeepTheirOrderAndTheLinkCheckStillRunsFirst) {
    GameObject& link = GameObject::Create("link");
    auto& pool = ValueModule<float>::Pool();
    const std::size_t activeBefore = pool.CountActive();
    std::vector<int> order;
    std::array<float, 5> values{};
    TweenHandle h = Tween::Create(1.0f);
    for (int i = 0; i < 5; ++i) {
        if (i == 4) h.AddModule(LinkValidationModule::Get(link));  // added late, runs first
        // i is captured by value because the loop variable is gone when the setter runs in a step.
        // The interpolator is null, and the values checked below, 0.5 * (i + 1), show that floats
        // are then interpolated linearly.
        h.AddModule(ValueModule<float>::Get([] { return 0.0f; },
                                            [&, i](float v) {
                                                order.push_back(i);
                                                values[static_cast<std::size_t>(i)] = v * static_cast<float>(i + 1);
                                            },
                                            nullptr, 1.0f));
    }
    ASSERT_EQ(h.Value()->ModuleCount(), 6);
    EXPECT_TRUE(h.Value()->ModuleAt(0)->RunsFirst());
    for (int i = 1; i < 6; ++i) EXPECT_FALSE(h.Value()->ModuleAt(i)->RunsFirst()) << i;
    EXPECT_EQ(pool.CountActive(), activeBefore + 5);

    h.Push(UpdateType::Update);
    // The push has already run the modules once; drop those entries so that only the next step is
    // recorded.
    order.clear();
    Step(0.5f);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_FLOAT_EQ(values[i], 0.5f * static_cast<float>(i + 1)) << i;

    engine->DestroyImmediate(link);
    order.clear();
    Step(0.25f);
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(h.Value()->Stopped());
    Step(0.25f);
    EXPECT_FALSE(h.IsAlive());
    EXPECT_EQ(pool.CountActive(), activeBefore);
}

TEST_F(TweeningTest, TimelineFiresPassedEventsLastDefinedFirstAndOnce) {
    std::vector<std::string> fired;
    auto timeline = TimelineModule::Get({{0.2f, [&] { fired.push_back("0.2"); }},
                                         {0.5f, [&] { fired.push_back("0.5"); }},
                                         {0.9f, [&] { fired.push_back("0.9"); }}});
    TweenHandle h = Tween::Create(1.0f).SetLoopType(LoopType::Repeat).SetMaxLoopCount(2).AddModule(std::move(timeline));
    h.Push(UpdateType::Update);
    Step(0.1f);
    EXPECT_TRUE(fired.empty());
    Step(0.5f);  // 0.1 -> 0.6
    EXPECT_EQ(fired, (std::vector<std::string>{"0.5", "0.2"}));
    Step(0.5f);  // loop end: 0.9 fires; the module is not relative, so it is not re-armed
    Step(0.9f);
    EXPECT_EQ(fired, (std::vector<std::string>{"0.5", "0.2", "0.9"}));
}

TEST_F(TweeningTest, ModulePoolsResetReleasedModulesAndRefuseDoubleRelease) {
    Transform& t = GameObject::Create("mover").GetTransform();
    auto& pool = PositionModule::Pool();
    TweenModulePtr<PositionModule> m = PositionModule::Get(t, Vector3(1, 2, 3), PositionModule::Space::Self, true, true);
    PositionModule* raw = m.get();
    m.reset();  // back to the pool, reset
    TweenModulePtr<PositionModule> again = PositionModule::GetInstance();
    EXPECT_EQ(again.get(), raw);
    EXPECT_FALSE(again->RelativeValues());
    // An authored copy builds its aggregator from its vector, not from a previous use's.
    PositionModule prototype;
    prototype.SetTarget(&t);
    prototype.SetVector({0, 7, 0});
    TweenModulePtr<> copy = prototype.CopyPooled();
    Tween::Create(1.0f).AddModule(std::move(copy)).Push(UpdateType::Update);
    Step(1.0f);
    ExpectNear(t.GetPosition(), {0, 7, 0});

    // release() gives up ownership without returning the module, so the explicit ReleaseInstance
    // is the first return and the next call the second.
    PositionModule* loose = again.release();
    PositionModule::ReleaseInstance(loose);
    EXPECT_THROW(PositionModule::ReleaseInstance(loose), std::logic_error);
    // The refused release must not change the count, which also relies on the finished tween
    // having given back its copy.
    EXPECT_EQ(pool.CountActive(), 0u);
}

// A single number gives the same scale on each axis, a plain colour reports no gradient, and Euler
// angles come back in the positive range, so -90 reads as 270.
TEST(AggregatorTest, ScaleAndColorAggregators) {
    ExpectNear(ScaleAggregator(2.0f).Value(), {2, 2, 2});
    const ColorAggregator color(Color::Red());
    EXPECT_EQ(color.GetGradientIfPossible(), nullptr);
    EXPECT_EQ(color.GetColor().r, 1.0f);
    // Braces are needed: with parentheses, this line would declare a function taking a function
    // that returns Gradient.
    const ColorAggregator gradient{Gradient()};
    EXPECT_NE(gradient.GetGradientIfPossible(), nullptr);
    const RotationAggregator fromQuaternion(EulerDegrees({0, -90, 0}));
    ExpectNear(fromQuaternion.VectorValue(), {0, 270, 0}, 1e-3f);
}

TEST_F(TweeningTest, ValueModuleCopiesKeepTheConfiguration) {
    float value = 1.0f;
    auto m = ValueModule<float>::Get([&] { return value; }, [&](float v) { value = v; },
                                     [](float a, float b, float k) { return a + (b - a) * k; }, 3.0f);
    TweenModulePtr<> copy = m->Copy();
    Tween::Create(1.0f).AddModule(std::move(copy)).Push(UpdateType::Update);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 2.0f);
}

Vector3 LerpVector(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

TEST_F(TweeningTest, ValueModuleTakesLargeCallablesAndStdFunctions) {
    // A capture too large to sit inside the module, and callables wrapped in std::function.
    std::array<Vector3, 4> big{};
    std::function<Vector3()> getter = [&big] { return big[3]; };
    // pad copies all four vectors, which makes the capture large. They are zero at that moment, so
    // adding pad[0] doesn't change the result.
    auto m = ValueModule<Vector3>::Get(getter, [&big, pad = big](Vector3 v) { big[3] = v + pad[0]; },
                                       std::function<Vector3(Vector3, Vector3, float)>(&LerpVector),
                                       Vector3(2, 4, 6));
    TweenModulePtr<> pooled = m->CopyPooled();
    // The source goes back to its pool before the copy runs, so the copy has to own its callables.
    m.reset();
    Tween::Create(1.0f).AddModule(std::move(pooled)).Push(UpdateType::Update);
    Step(0.5f);
    ExpectNear(big[3], {1, 2, 3});
}

}  // namespace
}  // namespace tether::test
