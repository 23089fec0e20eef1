/*
 * Checks how kills slow time: KillsSlowmoManager counts enemy deaths, every Nth one starts Slowmo,
 * and that moves Time::TimeScale along a curve for a length of real time before setting it to 1. A
 * death reaches the manager within TakeDamage, so Slowmo::Running already answers before the next
 * frame. The tests then step through the effect in fixed frames, 30 for the default half second.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Serializer.h"
#include "game/characters/Character.h"
#include "game/characters/DamagableCharacter.h"
#include "game/characters/Enemy.h"
#include "game/services/KillsSlowmoManager.h"
#include "game/services/Slowmo.h"
#include "tests/support/EngineTest.h"
#include "tweening/TweenEngines.h"
#include "tweening/TweeningProjectSettings.h"

namespace tether::test {
namespace {

// Frames of the fixed 1/60 s frame time.
constexpr int kHalfSecond = 30;

class SlowmoTest : public EngineTest {
protected:
    void SetUp() override {
        // The settings come first so that they are registered by the time the engines are
        // initialised.
        _tweening.Register();
        TweenEngines::InitRuntimeEngines();
    }

    // The object stays inactive until the config is set, so the manager first becomes active with
    // the test's values.
    KillsSlowmoManager& MakeManager(int eachNKills, const SlowmoConfig& config = SlowmoConfig::Default()) {
        GameObject& object = GameObject::Create("Slowmo");
        object.SetActive(false);
        auto& manager = object.AddComponent<KillsSlowmoManager>();
        manager.SetConfig(config, eachNKills);
        object.SetActive(true);
        return manager;
    }
    // Enemies as small as a death needs: characters with their health module, initialised.
    std::vector<DamagableCharacter*> MakeEnemies(int count) {
        std::vector<DamagableCharacter*> enemies;
        for (int i = 0; i < count; ++i) {
            // The number runs on over calls, so a test that makes several groups gets no repeated
            // names.
            GameObject& object = GameObject::Create("Enemy " + std::to_string(++_enemies));
            object.AddComponent<Character>();
            object.AddComponent<Enemy>();
            enemies.push_back(&object.AddComponent<DamagableCharacter>());
        }
        Frames(1);  // the characters initialise their modules
        return enemies;
    }
    // Fails unless this very hit was the cause of death; a blow that leaves the enemy alive would
    // upset the kill counts.
    static void Kill(DamagableCharacter* enemy) { ASSERT_TRUE(enemy->TakeDamage(Damage::Infinity()).causeOfDeath); }

private:
    TweeningProjectSettings _tweening;
    int _enemies = 0;
};

TEST_F(SlowmoTest, EveryNthKillStartsTheEffect) {
    struct Case {
        int n;
        std::vector<int> starting;
    } cases[] = {{1, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {3, {3, 6, 9}}, {4, {4, 8}}};
    for (const Case& c : cases) {
        KillsSlowmoManager& manager = MakeManager(c.n);
        const std::vector<DamagableCharacter*> enemies = MakeEnemies(9);
        std::vector<int> starting;
        for (int kill = 1; kill <= 9; ++kill) {
            Kill(enemies[kill - 1]);
            // Read before any frame runs. For N = 3 only kills 3, 6 and 9 are noted.
            if (Slowmo::Running()) starting.push_back(kill);
            Frames(kHalfSecond + 2);  // the effect is over before the next kill
            ASSERT_FALSE(Slowmo::Running());
        }
        EXPECT_EQ(starting, c.starting) << "N = " << c.n;
        EXPECT_EQ(manager.KillCounter(), 9);
        // A manager left over from this case would count the next case's kills too and start
        // effects of its own.
        Destroy(&manager.GetGameObject());
        Frames(1);
    }
}

TEST_F(SlowmoTest, AKillDuringTheEffectRestartsItAndItEndsAtExactlyOne) {
    MakeManager(1);
    const std::vector<DamagableCharacter*> enemies = MakeEnemies(2);
    Kill(enemies[0]);
    Frames(12);  // 0.2 s
    const float firstCurve = Time::TimeScale();
    EXPECT_GT(firstCurve, 0.0f);
    EXPECT_LT(firstCurve, 1.0f);
    Kill(enemies[1]);
    Frames(1);
    EXPECT_LT(Time::TimeScale(), firstCurve) << "the curve starts again from a standstill";
    // 12 + 1 + 17 frames make 30 since the first kill but only 18 since the second, so an effect
    // that had not restarted would have ended here.
    Frames(kHalfSecond - 13);  // 0.5 s after the first kill: its effect would be over
    EXPECT_TRUE(Slowmo::Running());
    Frames(11);  // one frame short of 0.5 s after the second
    EXPECT_LT(Time::TimeScale(), 1.0f);
    Frames(1);
    EXPECT_FALSE(Slowmo::Running());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

// The effect runs on real time, whatever time scale its own curve sets.
TEST_F(SlowmoTest, LengthIsRealTimeWhateverTheCurve) {
    // None of these curves ends at 1, so the final 1 must come from the effect's end. On scaled
    // time the flat 0 would never finish, and the flat 0.25 would need 120 frames instead of 30.
    const AnimationCurve curves[] = {AnimationCurve::Constant(0.0f, 1.0f, 0.0f), AnimationCurve::Constant(0.0f, 1.0f, 0.25f),
                                     AnimationCurve::Linear(0.0f, 4.0f, 1.0f, 0.0f)};
    for (const AnimationCurve& curve : curves) {
        SlowmoConfig config;
        config.timescaleOverDuration = curve;
        Slowmo::Start(config);
        Frames(kHalfSecond - 1);
        EXPECT_TRUE(Slowmo::Running());
        EXPECT_NE(Time::TimeScale(), 1.0f);
        Frames(1);
        EXPECT_FALSE(Slowmo::Running());
        EXPECT_EQ(Time::TimeScale(), 1.0f);
    }
}

TEST_F(SlowmoTest, StopKeepsTheTimeScaleAndAnEffectWithoutLengthPlaysNothing) {
    Slowmo::Start(SlowmoConfig::Default());
    Frames(6);
    const float reached = Time::TimeScale();
    ASSERT_LT(reached, 1.0f);
    Slowmo::Stop();
    Frames(kHalfSecond);
    EXPECT_EQ(Time::TimeScale(), reached);

    SlowmoConfig none;
    none.duration = 0.0f;
    // Time is still at the scale Stop left behind; starting an effect of zero length puts it back
    // to 1 at once.
    Slowmo::Start(none);
    EXPECT_FALSE(Slowmo::Running());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

// With N = 2 the kills count 1, nothing, 2, so the third starts the effect. Had the disabled kill
// counted the total would be 3, and a count cleared by disabling would give 1.
TEST_F(SlowmoTest, DeathsCountOnlyWhileEnabledAndTheCountIsKept) {
    KillsSlowmoManager& manager = MakeManager(2);
    const std::vector<DamagableCharacter*> enemies = MakeEnemies(3);
    Kill(enemies[0]);
    manager.SetEnabled(false);
    Kill(enemies[1]);
    EXPECT_EQ(manager.KillCounter(), 1);
    manager.SetEnabled(true);
    Kill(enemies[2]);
    EXPECT_EQ(manager.KillCounter(), 2);
    EXPECT_TRUE(Slowmo::Running());
}

TEST_F(SlowmoTest, AuthoredCountBelowOneAndEffectWithoutLengthAreRefused) {
    GameObject& object = GameObject::Create("Slowmo");
    auto& manager = object.AddComponent<KillsSlowmoManager>();
    SerializeContext ctx("Level.json");
    ReadObjectFields(manager, nlohmann::json::parse(R"({"triggerSlowmoEachNKills": 0,
        "killSlowmoConfig": {"duration": 0, "timescaleOverDuration": {"keys": [{"time": 0, "value": 0.5}]}}})"),
                     ctx);
    // The comparison includes the order: the config's error comes before the count's, although the
    // JSON names the count first.
    const std::vector<std::string> expected{"Level.json: killSlowmoConfig.duration: 0 must be above 0; using 0.5",
                                            "Level.json: triggerSlowmoEachNKills: 0 must be at least 1; using 1"};
    EXPECT_EQ(ctx.Errors(), expected);
    // The rest of the record still loads: one kill plays the authored curve for the default length.
    Kill(MakeEnemies(1)[0]);
    Frames(1);
    // A single key makes the curve flat, so the scale is exactly 0.5 at whatever point it is read.
    EXPECT_EQ(Time::TimeScale(), 0.5f);
    Frames(kHalfSecond);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

}  // namespace
}  // namespace tether::test
