// Nothing allocated in a steady frame: a warmed-up scene with the shipped robot standing on a
// floor, a rope from the shipped pool tied to it, components with every per-frame moment,
// running and freshly started tweens and a pool handing out and taking back an element every
// frame ticks a second of frames without one heap allocation. And what happens often in play
// allocates nothing once warmed up: a blade retrying a victim every frame, a kill word changed,
// a step after a body left the world.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleText.h"
#include "game/characters/Character.h"
#include "game/level/DamageDealer.h"
#include "pooling/ComponentPool.h"
#include "pooling/PoolElementBehaviour.h"
#include "tests/game/characters/RopedRobotFixture.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/LogCapture.h"
#include "tweening/PositionModule.h"
#include "tweening/Tween.h"
#include "tweening/ValueModule.h"

namespace tether {

// Implements every per-frame moment, so each of the loop's lists holds a component.
class FrameCounter final : public Component {
    TETHER_TYPE(FrameCounter, Component)

public:
    void FixedUpdate() override { ++steps; }
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
    int steps = 0, updates = 0, lateUpdates = 0;
};
TETHER_REGISTER(FrameCounter) {}

class SteadyFramePooled final : public PoolElementBehaviour {
    TETHER_TYPE(SteadyFramePooled, PoolElementBehaviour)
};
TETHER_REGISTER(SteadyFramePooled) {}

// Refuses every hit, as a dead or invulnerable robot does: its blade tries again every frame.
class RefusingVictim final : public Component, public IDamagable {
    TETHER_TYPE(RefusingVictim, Component)

public:
    IDamagable* GetDamagable() override { return this; }
    Vector3 GetDamagablePosition() const override { return GetTransform().GetPosition(); }
    DamageResult TakeDamage(const Damage& damage) override {
        ++attempts;
        return DamageResult::Fail(damage);
    }
    int attempts = 0;
};
TETHER_REGISTER(RefusingVictim) {}

namespace test {
namespace {

class SteadyFrameTest : public RopedRobotFixture {};

TEST_F(SteadyFrameTest, AWarmedUpSceneTicksSixtyFramesWithoutAllocating) {
    Character& robot = SpawnRobot();
    // Tied to a post beside it by a rope that holds without pulling: a scene at rest, not a robot
    // still being dragged and knocked about by the finished rope's pull.
    const auto rope = Tie(robot, HumanBone::Chest, true, Vector3(0.0f, 1.3f, 0.4f));
    ASSERT_TRUE(rope);
    rope->pointA().rope->SetAttractionEnabled(false);
    const LogCapture problems(LogLevel::Warning);

    FrameCounter& counter = GameObject::Create("Counter").AddComponent<FrameCounter>();
    GameObject& platform = GameObject::Create("Platform");
    Tween::Create(1.0f)
        .SetLoopType(LoopType::PingPong)
        .AddModule(PositionModule::Get(platform.GetTransform(), Vector3(2.0f, 0.0f, 0.0f)))
        .Push(UpdateType::Update);

    GameObject& elementTemplate = GameObject::Create("Element");
    SteadyFramePooled& source = elementTemplate.AddComponent<SteadyFramePooled>();
    elementTemplate.SetActive(false);
    ComponentPool<SteadyFramePooled> pool(&source, nullptr);

    // Every frame a pooled element goes out and comes back, and every few frames a short tween
    // with a completion callback starts, so the pools are used in steady state as a game uses them.
    float value = 0.0f;
    int completions = 0, frame = 0;
    const auto tick = [&] {
        SteadyFramePooled& element = pool.Get();
        if (frame++ % 6 == 0)
            Tween::Create(0.05f)
                .AddModule(ValueModule<float>::Get([&] { return value; }, [&](float v) { value = v; },
                                                   [](float a, float b, float t) { return a + (b - a) * t; }, 1.0f))
                .AddOnComplete([&completions] { ++completions; })
                .Push(UpdateType::Update);
        Frames(1);
        pool.Release(element);
    };
    for (int i = 0; i < 120; ++i) tick();  // warm-up: lists, pools and caches reach their peak

    const int stepsBefore = counter.steps, completionsBefore = completions;
    const long long before = AllocationCount();
    for (int i = 0; i < 60; ++i) tick();
    const long long allocations = AllocationCount() - before;

    EXPECT_EQ(allocations, 0) << "heap allocations in 60 steady frames";
    // The frames did their work: the loop ran its moments, the tweens moved and ended.
    EXPECT_EQ(counter.updates, 180);
    EXPECT_EQ(counter.lateUpdates, 180);
    EXPECT_GT(counter.steps, stepsBefore);
    EXPECT_EQ(completions - completionsBefore, 10);
    EXPECT_NE(platform.GetTransform().GetPosition().x, 0.0f);
    EXPECT_TRUE(problems.Empty()) << problems.All();
}

// Bones copied from the animation every frame are moved by code under a turning hierarchy: their
// bodies follow without being rebuilt.
TEST_F(SteadyFrameTest, ARobotWithItsPhysicsOffPosesItsBonesWithoutAllocating) {
    Character& robot = SpawnRobot();
    RagdollOf(robot).SetPhysicsEnabled(false);
    Frames(60);
    const Transform& hand = BoneTransform(robot, HumanBone::LeftLowerArm);
    const Vector3 handBefore = hand.GetPosition();
    const long long before = AllocationCount();
    Frames(60);
    EXPECT_EQ(AllocationCount() - before, 0) << "heap allocations in 60 frames";
    EXPECT_NE(hand.GetPosition(), handBefore) << "the idle clip moves the arm";
}

TEST_F(SteadyFrameTest, ABladeRetryingARefusingVictimEveryFrameAllocatesNothing) {
    GameObject& blade = GameObject::Create("Blade");
    blade.AddComponent<Rigidbody>().SetKinematic(true);
    DamageDealer& dealer = blade.AddComponent<DamageDealer>();
    dealer.SetUseTrigger(true);
    GameObject& victimObject = GameObject::Create("Victim");
    RefusingVictim& victim = victimObject.AddComponent<RefusingVictim>();
    dealer.OnTriggerEnter(victimObject.AddComponent<SphereCollider>());
    Frames(10);
    const int attemptsBefore = victim.attempts;
    const long long before = AllocationCount();
    Frames(60);
    EXPECT_EQ(AllocationCount() - before, 0) << "heap allocations in 60 frames";
    EXPECT_EQ(victim.attempts - attemptsBefore, 60) << "a refused pass is retried every frame";
}

TEST_F(SteadyFrameTest, AParticleWordChangedAgainAllocatesNothing) {
    // The glyph rasteriser mallocs its bitmaps for every word.
    if (AllocationCountIncludesMalloc()) GTEST_SKIP() << "counts operator new only; the font rasteriser still mallocs";
    GameObject& object = GameObject::Create("KillWord");
    object.SetActive(false);
    ParticleSystem& system = object.AddComponent<ParticleSystem>();
    system.playOnAwake = false;
    system.rateOverTime = 0.0f;
    ParticleText& text = object.AddComponent<ParticleText>();
    object.SetActive(true);
    const std::string words[] = {"WRECKED", "BONK", "SMASH", "OUCH"};
    text.SetText(words[0]);  // the longest first: the buffers reach their peak
    const int longest = system.ParticleCount();
    const long long before = AllocationCount();
    for (int round = 0; round < 3; ++round)
        for (const std::string& word : words) text.SetText(word);
    EXPECT_EQ(AllocationCount() - before, 0) << "heap allocations in 12 words";
    EXPECT_EQ(text.GetText(), "OUCH");
    EXPECT_GT(system.ParticleCount(), 0);
    EXPECT_LT(system.ParticleCount(), longest);
}

// A rope's segments and anchors leave the world whenever a rope is released: taking a body out
// and the step after it, which reorders what the world writes back (parents before children),
// allocate nothing.
TEST_F(SteadyFrameTest, AStepAfterABodyLeftTheWorldAllocatesNothing) {
    // Bullet mallocs its own arrays when a body leaves and comes back.
    if (AllocationCountIncludesMalloc()) GTEST_SKIP() << "counts operator new only; Bullet still mallocs";
    GameObject* parent = nullptr;
    std::vector<GameObject*> bodies;
    bodies.reserve(6);
    for (int i = 0; i < 6; ++i) {
        GameObject& object = GameObject::Create("Body");
        // Every second body a child of the one before: two depths to order.
        if (i % 2 == 1) object.GetTransform().SetParent(&parent->GetTransform(), false);
        object.GetTransform().SetPosition(Vector3(float(i), 3.0f, 0.0f));
        object.AddComponent<SphereCollider>();
        object.AddComponent<Rigidbody>();
        parent = &object;
        bodies.push_back(&object);
    }
    Frames(10);
    // Out and back in, as a pooled rope goes and comes; the first time out sizes what a removal
    // walks, and coming back in builds Bullet objects, which may allocate.
    GameObject& leaving = *bodies[3];
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const long long before = AllocationCount();
        leaving.SetActive(false);
        Frames(3);  // at least one physics step
        if (round > 0) {
            EXPECT_EQ(AllocationCount() - before, 0) << "heap allocations taking a body out and in the frames after";
        }
        leaving.SetActive(true);
        Frames(3);
    }
    EXPECT_LT(bodies[2]->GetTransform().GetPosition().y, 3.0f) << "the bodies still fall";
}

// A finished rope released back to its pool, as the gun lets its oldest go: its anchors and its
// chain of segments leave the world, their joints and contacts with them.
TEST_F(SteadyFrameTest, ARopeReleasedToItsPoolAgainAllocatesNothing) {
    Character& robot = SpawnRobot();
    Rope* released = nullptr;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const auto connection = Tie(robot, HumanBone::Chest, true, Vector3(0.0f, 1.3f, 0.6f));
        ASSERT_TRUE(connection);
        Rope* rope = connection->pointA().rope.Get();
        if (released) {
            EXPECT_EQ(rope, released) << "the pool hands the same rope out again";
        }
        Frames(30);  // the chain settles into its contacts
        const long long before = AllocationCount();
        rope->DestroyConnectionAndReturnToPool();
        Frames(1);  // the anchors are destroyed at the frame's end
        // The first two releases size what a removal walks and both of the engine's destroy
        // lists (they swap at every flush).
        if (round > 1) {
            EXPECT_EQ(AllocationCount() - before, 0) << "heap allocations releasing the rope and in the frame after";
        }
        EXPECT_FALSE(rope->GetGameObject().IsActiveSelf());
        released = rope;
        Frames(2);
    }
}

}  // namespace
}  // namespace test
}  // namespace tether
