#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleText.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineTest.h"

namespace tether {
namespace {

class ParticleSystemTest : public test::EngineTest {
protected:
    ParticleSystem& Make(bool playOnAwake = false) {
        GameObject& g = GameObject::Create("FX");
        g.SetActive(false);  // configure before Awake
        auto& ps = g.AddComponent<ParticleSystem>();
        ps.playOnAwake = playOnAwake;
        ps.rateOverTime = 0.0f;
        return ps;
    }
};

TEST_F(ParticleSystemTest, BurstsRatesAndLifetime) {
    ParticleSystem& ps = Make(true);
    ps.bursts = {ParticleBurst{0.0f, 10, 1, 0.01f}, ParticleBurst{0.5f, 5, 2, 0.25f}};
    ps.rateOverTime = 20.0f;
    ps.startLifetime = 2.0f;
    ps.looping = false;
    ps.duration = 1.0f;
    ps.GetGameObject().SetActive(true);
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_EQ(ps.ParticleCount(), 10);  // the burst at 0 fires on play
    ps.Simulate(0.5f);                  // 10 by rate, the second burst's first cycle
    EXPECT_EQ(ps.ParticleCount(), 25);
    ps.Simulate(0.5f);                  // 10 more by rate, the second cycle at 0.75
    EXPECT_EQ(ps.ParticleCount(), 40);
    EXPECT_FALSE(ps.IsEmitting());      // the duration is over and it does not loop
    ps.Simulate(1.01f);                 // the first 10 lived 2.01 s
    EXPECT_EQ(ps.ParticleCount(), 30);
    ps.Simulate(1.0f);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleSystemTest, SpeedGravityAndMaxParticles) {
    ParticleSystem& ps = Make();
    ps.shape = ParticleShape::Point;  // straight along +Z
    ps.startSpeed = 2.0f;
    ps.gravityModifier = 1.0f;
    ps.simulationSpace = ParticleSimulationSpace::World;
    ps.maxParticles = 3;
    ps.GetGameObject().SetActive(true);
    ps.GetTransform().SetPosition(Vector3(0, 10, 0));
    ps.Emit(5);
    EXPECT_EQ(ps.ParticleCount(), 3);
    ps.Simulate(0.5f);
    const Particle& p = ps.Particles().front();
    EXPECT_NEAR(p.position.z, 1.0f, 1e-4f);
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 1e-4f);
    EXPECT_NEAR(p.position.y, 10.0f - 9.81f * 0.25f, 1e-3f);
}

TEST_F(ParticleSystemTest, StopNotifiesOnceTheLastParticleDies) {
    ParticleSystem& ps = Make();
    ps.stopAction = ParticleStopAction::Callback;
    ps.startLifetime = 1.0f;
    int stopped = 0;
    ps.Stopped().Subscribe([&] { ++stopped; });
    ps.GetGameObject().SetActive(true);
    ps.Play();
    ps.Emit(4);
    ps.Stop();
    EXPECT_EQ(stopped, 0);  // particles still alive
    ps.Simulate(0.6f);
    EXPECT_EQ(stopped, 0);
    ps.Simulate(0.6f);
    EXPECT_EQ(stopped, 1);
    ps.Simulate(0.6f);
    EXPECT_EQ(stopped, 1);
    // Stopping with a clear notifies at once; a disabling stop action deactivates the object.
    ps.Play();
    ps.Emit(2);
    ps.Stop(true);
    EXPECT_EQ(stopped, 2);
    ps.stopAction = ParticleStopAction::Disable;
    ps.Play();
    ps.Stop();
    EXPECT_FALSE(ps.GetGameObject().IsActiveSelf());
}

// Two rope ends landing close together show two puffs: a pooled burst effect played again while
// its first burst still lives emits again, and allocates nothing once warm.
TEST_F(ParticleSystemTest, PlayingAPlayingSystemBurstsAgain) {
    ParticleSystem& ps = Make();
    ps.bursts = {ParticleBurst{0.0f, 8, 1, 0.01f}};
    ps.startLifetime = 1.0f;
    ps.duration = 1.0f;
    ps.looping = false;
    ps.maxParticles = 20;
    ps.GetGameObject().SetActive(true);
    ps.Play();
    ps.Simulate(0.2f);
    ASSERT_TRUE(ps.IsPlaying());
    const long long before = AllocationCount();
    ps.Play();
    EXPECT_EQ(ps.ParticleCount(), 16);  // the first burst lives on beside the second
    EXPECT_EQ(ps.PlaybackTime(), 0.0f);
    ps.Play();                           // the third is held to maxParticles
    EXPECT_EQ(ps.ParticleCount(), 20);
    EXPECT_EQ(AllocationCount() - before, 0);
    ps.Simulate(0.85f);                  // the first burst dies, the later ones live on
    EXPECT_EQ(ps.ParticleCount(), 12);
    EXPECT_TRUE(ps.IsEmitting());        // the cycle restarted with the last play
}

TEST_F(ParticleSystemTest, CollisionsBounceAndReportEvents) {
    ParticleSystem& ps = Make();
    ps.shape = ParticleShape::Point;
    ps.startSpeed = 0.0f;
    ps.gravityModifier = 1.0f;
    ps.simulationSpace = ParticleSimulationSpace::World;
    ps.collision = true;
    ps.collisionRadius = 0.0f;
    ps.bounce = 0.5f;
    GameObject& floor = GameObject::Create("Floor");
    ps.collisionPlanes = {Ref<Transform>(&floor.GetTransform())};
    std::vector<GameObject*> hits;
    ps.ParticleCollided().Subscribe([&](GameObject& g) { hits.push_back(&g); });
    ps.GetGameObject().SetActive(true);
    ps.GetTransform().SetPosition(Vector3(0, 0.1f, 0));
    ps.Emit(3);
    for (int i = 0; i < 20 && hits.empty(); ++i) ps.Simulate(0.02f);
    ASSERT_EQ(hits, (std::vector<GameObject*>{&floor}));  // once per object, not per particle
    std::vector<ParticleCollisionEvent> events;
    EXPECT_EQ(ps.GetCollisionEvents(&floor.GetTransform(), events), 3);
    // The object handed to ParticleCollided finds the same events.
    EXPECT_EQ(ps.GetCollisionEvents(&floor, events), 3);
    EXPECT_EQ(events[3].collider, &floor.GetTransform());
    EXPECT_NEAR(events[0].intersection.y, 0.0f, 1e-4f);
    EXPECT_EQ(events[0].normal, Vector3(0, 1, 0));
    EXPECT_LT(events[0].velocity.y, 0.0f);
    for (const Particle& p : ps.Particles()) {
        EXPECT_GE(p.position.y, 0.0f);
        EXPECT_GT(p.velocity.y, 0.0f);  // bounced upward
    }
}

// Drips land on the colliders of the scene, not only on authored planes; a system that does not
// ask for the world falls through them.
TEST_F(ParticleSystemTest, SystemsThatCollideWithTheWorldLandOnColliders) {
    GameObject& floor = GameObject::Create("Floor");
    floor.GetTransform().SetPosition(Vector3(0, -0.5f, 0));
    BoxCollider& box = floor.AddComponent<BoxCollider>();
    box.SetSize(Vector3(4, 1, 4));
    for (const bool world : {true, false}) {
        ParticleSystem& ps = Make();
        ps.shape = ParticleShape::Point;
        ps.startSpeed = 0.0f;
        ps.gravityModifier = 1.0f;
        ps.simulationSpace = ParticleSimulationSpace::World;
        ps.collision = true;
        ps.collideWithWorld = world;
        ps.collisionRadius = 0.02f;
        ParticleSystem& splash = Make();
        splash.shape = ParticleShape::Point;
        splash.startSpeed = 0.0f;
        splash.simulationSpace = ParticleSimulationSpace::World;
        splash.GetGameObject().SetActive(true);
        ps.collisionSubEmitter = &splash;
        ps.GetGameObject().SetActive(true);
        ps.GetTransform().SetPosition(Vector3(0, 0.3f, 0));
        ps.Emit(2);
        std::vector<GameObject*> hits;
        ps.ParticleCollided().Subscribe([&](GameObject& g) { hits.push_back(&g); });
        for (int i = 0; i < 30 && hits.empty(); ++i) ps.Simulate(0.02f);
        if (!world) {
            EXPECT_TRUE(hits.empty());
            EXPECT_EQ(splash.ParticleCount(), 0);
            for (const Particle& p : ps.Particles()) EXPECT_LT(p.position.y, 0.0f);
            continue;
        }
        ASSERT_EQ(hits, (std::vector<GameObject*>{&floor}));
        std::vector<ParticleCollisionEvent> events;
        ASSERT_EQ(ps.GetCollisionEvents(&box, events), 2);
        EXPECT_NEAR(events[0].intersection.y, 0.0f, 0.03f);
        EXPECT_NEAR(events[0].normal.y, 1.0f, 1e-3f);
        for (const Particle& p : ps.Particles()) EXPECT_GT(p.position.y, 0.0f);
        // One splash per landed particle, born where it landed.
        ASSERT_EQ(splash.ParticleCount(), 2);
        for (const Particle& p : splash.Particles()) EXPECT_NEAR(p.position.y, events[0].intersection.y, 1e-4f);
    }
}

TEST_F(ParticleSystemTest, LiveParticlesCanBeReadAndWritten) {
    ParticleSystem& ps = Make();
    ps.GetGameObject().SetActive(true);
    ps.Emit(5);
    std::vector<Particle> buffer(3);
    ASSERT_EQ(ps.GetParticles(buffer.data(), 3), 3);
    for (auto& p : buffer) p.rotation3D = Vector3(0, 90, 0);
    ps.SetParticles(buffer.data(), 3);
    ASSERT_EQ(ps.ParticleCount(), 3);
    EXPECT_EQ(ps.Particles()[2].rotation3D, Vector3(0, 90, 0));
}

TEST_F(ParticleSystemTest, ParticleTextLaysOutTheWord) {
    ParticleSystem& ps = Make();
    auto& text = ps.GetGameObject().AddComponent<ParticleText>();
    ps.GetGameObject().SetActive(true);
    text.SetText("I");
    const int narrow = ps.ParticleCount();
    EXPECT_GT(narrow, 5);
    text.SetText("WOW");
    const int wide = ps.ParticleCount();
    EXPECT_GT(wide, narrow * 3);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const Particle& p : ps.Particles()) {
        minX = std::min(minX, p.position.x);
        maxX = std::max(maxX, p.position.x);
        minY = std::min(minY, p.position.y);
        maxY = std::max(maxY, p.position.y);
    }
    EXPECT_NEAR(minX + maxX, 0.0f, 0.2f);  // centred on the emitter
    EXPECT_GT(maxX - minX, maxY - minY);  // a word is wider than tall
    EXPECT_LE(maxY - minY, text.Height());
    EXPECT_EQ(text.GetText(), "WOW");
}

}  // namespace
}  // namespace tether
