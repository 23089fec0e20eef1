// A robot's hit and death effects, taken from particle pools.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/characters/CharacterFeedbacks.h"
#include "game/roles/ILevelPlayer.h"
#include "pooling/PoolObject.h"
#include "tests/game/characters/RobotFixture.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

// Gives the death effect a player to face. It does not register itself, so a test that needs it
// passes it to `ILevelPlayer::SetInstance`.
class StandInPlayer : public Component, public ILevelPlayer {
    TETHER_TYPE_INLINE(StandInPlayer, Component)

public:
    Transform& PlayerTransform() override { return GetTransform(); }
    void OnTransitionStarted(TransitionPath&) override {}
};

class Feedbacks : public RobotFixture {
protected:
    // The registered player belongs to a scene object, so the static pointer is cleared before the
    // base fixture tears down. The pools are dropped here too, because as members they would
    // otherwise outlive this call.
    void TearDown() override {
        ILevelPlayer::SetInstance(nullptr);
        pools.clear();
        RobotFixture::TearDown();
    }

    // A pool of long-lived effects named `name`, built the way the pool container builds one.
    CharacterFeedbacks::ParticleFx MakePool(const std::string& name) {
        GameObject& effect = GameObject::Create(name);
        // Switched off before any component is added, so the settings below are in place before
        // the object could become active.
        effect.SetActive(false);
        auto& particles = effect.AddComponent<ParticleSystem>();
        particles.playOnAwake = false;
        particles.looping = false;
        // Longer than any test here runs, so an effect started early still counts as playing at
        // the end.
        particles.duration = 5.0f;
        effect.AddComponent<PoolableParticle>();
        // Each pool sits behind its own pointer because the returned effect refers to it by
        // address, which must hold when the vector grows with the next pool.
        auto& pool = *pools.emplace_back(std::make_unique<PoolObject>());
        pool.SetElementTemplate(*effect.GetComponent<PoolableParticle>());
        pool.SetTargetType(PoolableParticle::StaticType());
        // Comes last, since the pool is built from the template and type set above.
        pool.Init();
        return CharacterFeedbacks::ParticleFx(PoolObjectReference<PoolableParticle>(Ref<PoolObject>(&pool)));
    }

    // The pooled effects named `name` playing now.
    static std::vector<ParticleSystem*> Playing(const std::string& name) {
        std::vector<ParticleSystem*> out;
        // Matching on part of the name lets a pooled copy count even if its name carries more than
        // the template's.
        for (ParticleSystem* system : ParticleSystem::All())
            if (system->IsPlaying() && system->GetGameObject().GetName().find(name) != std::string::npos) out.push_back(system);
        return out;
    }

    // The shipped robot's own module, on pools of this test.
    CharacterFeedbacks& AddFeedbacks(Character& robot) {
        auto& feedbacks = *robot.Modules().Get<CharacterFeedbacks>();
        feedbacks.SetDamageFx(MakePool("Sparks"));
        feedbacks.SetPowerfulDamageFx(MakePool("Burst"));
        // One metre up, the same 1.0 that the death test adds to the top of the rig's bounds.
        feedbacks.SetPowerfulFXOffset(Vector3(0.0f, 1.0f, 0.0f));
        return feedbacks;
    }

    std::vector<std::unique_ptr<PoolObject>> pools;
};

TEST_F(Feedbacks, EverySuccessfulHitPlaysOneHitEffectWhereItLanded) {
    Character& robot = SpawnRobot();
    AddFeedbacks(robot);
    DamagableCharacter& health = HealthOf(robot);
    // Three different points, so that the position of an effect tells which hit played it.
    const Vector3 first(0.2f, 1.0f, 0.0f), refused(0.0f, 1.5f, 0.0f), bypassing(-0.3f, 0.8f, 0.1f);
    health.TakeDamage(Damage{10.0f, false, first, nullptr});
    health.TakeDamage(Damage{10.0f, false, refused, nullptr});  // inside the invulnerability window
    health.TakeDamage(Damage{10.0f, true, bypassing, nullptr});
    const auto sparks = Playing("Sparks");
    ASSERT_EQ(sparks.size(), 2u);
    std::vector<Vector3> at;
    for (const ParticleSystem* s : sparks) at.push_back(s->GetTransform().GetPosition());
    // The order in which the systems are listed does not matter, so both orders pass.
    EXPECT_TRUE((at == std::vector<Vector3>{first, bypassing}) || (at == std::vector<Vector3>{bypassing, first}));
    EXPECT_TRUE(Playing("Burst").empty());  // no death yet
}

TEST_F(Feedbacks, DeathPlaysThePowerfulEffectAboveTheBodyFacingThePlayerAtMostOncePerInterval) {
    Character& robot = SpawnRobot();
    CharacterFeedbacks& feedbacks = AddFeedbacks(robot);
    GameObject& player = GameObject::Create("Player");
    player.GetTransform().SetPosition(Vector3(6.0f, 1.0f, 3.0f));
    ILevelPlayer::SetInstance(&player.AddComponent<StandInPlayer>());
    Seconds(0.1f);  // the rig's bounds come from the physics steps

    HealthOf(robot).TakeDamage(Damage::Infinity());
    const auto bursts = Playing("Burst");
    ASSERT_EQ(bursts.size(), 1u);
    const Bounds& bounds = PhysicsRigOf(robot).GetBounds();
    // Top of the rig's bounds (centre plus half height) plus the 1 m offset set in `AddFeedbacks`.
    const Vector3 expected = bounds.Center() + Vector3(0.0f, bounds.Extents().y + 1.0f, 0.0f);
    const Transform& burst = bursts[0]->GetTransform();
    EXPECT_LT(glm::length(burst.GetPosition() - expected), 1e-4f);
    EXPECT_GT(expected.y, HealthOf(robot).GetDamagablePosition().y + 0.5f);  // above the hips
    const Vector3 toPlayer = glm::normalize(player.GetTransform().GetPosition() - burst.GetPosition());
    // A dot product above 0.9999 keeps the facing within about 0.8 degrees of the line from the
    // effect itself to the player, height included.
    EXPECT_GT(glm::dot(burst.Forward(), toPlayer), 0.9999f);
    EXPECT_EQ(Playing("Sparks").size(), 1u);  // the lethal hit is a hit too

    // Within the minimum interval nothing more plays; after it, the effect plays again.
    Seconds(0.4f);
    EXPECT_FALSE(feedbacks.PlayPowerfulDamage());
    EXPECT_EQ(Playing("Burst").size(), 1u);
    Seconds(0.15f);
    // 0.55 s after the death, which puts the interval between 0.4 and 0.55 s. The refused call at
    // 0.4 s did not restart it, or this one would be refused too.
    EXPECT_TRUE(feedbacks.PlayPowerfulDamage());
    // The first burst lasts 5 s and is still playing beside the new one.
    EXPECT_EQ(Playing("Burst").size(), 2u);
}

TEST_F(Feedbacks, AnEffectWithoutAUsablePoolIsLeftOutWithOneErrorAndTheDamageRunsItsCourse) {
    Character& robot = SpawnRobot();
    auto& feedbacks = robot.GetGameObject().AddComponent<CharacterFeedbacks>();
    feedbacks.SetDamageFx(CharacterFeedbacks::ParticleFx(PoolObjectReference<PoolableParticle>()));
    // This pool has a target type but no template and no `Init`, unlike those from `MakePool`, so
    // the reference is set but has nothing to hand out.
    PoolObject& unbuilt = *pools.emplace_back(std::make_unique<PoolObject>());
    unbuilt.SetTargetType(PoolableParticle::StaticType());
    feedbacks.SetPowerfulDamageFx(
        CharacterFeedbacks::ParticleFx(PoolObjectReference<PoolableParticle>(Ref<PoolObject>(&unbuilt))));
    // Capturing starts before the module is registered, because the empty reference is expected to
    // be reported by then.
    const LogCapture errors(LogLevel::Error);
    robot.RegisterModule(feedbacks);
    EXPECT_EQ(errors.Count("damageFx has no pool of PoolableParticle"), 1) << errors.All();
    HealthOf(robot).TakeDamage(Damage{10.0f, false, Vector3(0.0f), nullptr});
    HealthOf(robot).TakeDamage(Damage::Infinity());
    EXPECT_TRUE(HealthOf(robot).Dead());
    EXPECT_EQ(errors.Count("powerfulDamageFX names a pool that was never built"), 1) << errors.All();
    // Waits out the minimum interval, so that the refusal below comes from the missing pool and
    // not from the timing.
    Seconds(0.6f);
    EXPECT_FALSE(feedbacks.PlayPowerfulDamage());
    // Still two errors in total: asking again for an effect without a pool does not log again.
    EXPECT_EQ(errors.Lines().size(), 2u) << errors.All();
}

}  // namespace
}  // namespace tether::test
