// The analytics manager on the game's real signals: a gun's shots, enemies' deaths, the
// sections manager's failure and the level-progression lists, reported to fake services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/player/Gun.h"
#include "game/player/Rope.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/IntegrationManager.h"
#include "mvvm/DataModel.h"
#include "mvvm/PropertyMembers.h"
#include "pooling/PoolObject.h"
#include "pooling/PoolObjectReference.h"
#include "scenes/WorldGraphManager.h"
#include "tests/game/level/SectionsFixture.h"
#include "tests/game/services/FakeServices.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

using Calls = std::vector<std::string>;

class AnalyticsManagerTest : public SectionsFixture {
protected:
    // The fakes, the level property and the progression object are members, so they exist before
    // this runs. The number is set to 7 last, after the manager has been built; tests that leave
    // it alone therefore expect level_7 in their reports.
    void SetUp() override {
        SectionsFixture::SetUp();
        // The services object as the boot scene has it: the integration manager first.
        engine->BeginConstruction();
        GameObject& object = GameObject::Create("Services");
        auto& integrations = object.AddComponent<IntegrationManager>();
        manager = &object.AddComponent<AnalyticsManager>();
        // Both fields are filled between BeginConstruction and EndConstruction, so the manager has
        // its level number and the integration list has its entry by the time the components wake.
        FieldOf<Property<int>>(*manager, "currentLevelNumber").SetReference(&level);
        FieldOf<std::vector<Ref<IntegrationInstance<>>>>(integrations, "integrationInstances").emplace_back(manager);
        engine->EndConstruction();
        level.SetValue(7);
    }
    void TearDown() override {
        // Deleting null does nothing, so tests that never shoot need no check. Only the holder is
        // freed: GunParts has no destructor and leaves its pool, gun and wall alone.
        delete gunFixture;
        SectionsFixture::TearDown();
    }

    // The level-progression manager's signals, as it raises them.
    void LevelLoaded() { WorldGraphManager::Level().AfterLoad.Invoke(progression, nullptr, nullptr); }
    void LevelCompleted() { WorldGraphManager::BeforeLevelCompletion.Invoke(progression, nullptr, nullptr); }
    // A reload counts as a loss: the tests expect "publisher completed N lost" and a fail event
    // from it.
    void LevelReloaded() { WorldGraphManager::BeforeLevelReload.Invoke(progression, nullptr, nullptr); }

    // Real shots of a real gun at a wall: each raises the class-wide shot list.
    void Shoot(int shots) {
        // Made on the first shot, so tests without shots load no rope pool. Later calls keep using
        // the same gun and wall.
        if (!gunFixture) gunFixture = new GunParts();
        for (int i = 0; i < shots; ++i) {
            // The hit is filled in by hand, with no ray cast. Its x moves one unit per shot, so
            // seven shots land at x 0 to 6, within the wall's half width of 10.
            RaycastHit hit;
            hit.collider = gunFixture->wall;
            hit.transform = &gunFixture->wall->GetTransform();
            hit.point = Vector3(static_cast<float>(i), 0.0f, 8.0f);
            hit.normal = Vector3(0.0f, 0.0f, -1.0f);
            // A failed ASSERT leaves only Shoot, not the calling test, which then goes on with
            // fewer shots.
            ASSERT_NE(gunFixture->gun->MakeConnection(hit), nullptr);
        }
    }
    // Enemies killed as anything kills them: their health runs out.
    void KillEnemies(int count) {
        for (int i = 0; i < count; ++i) {
            // The counter lives in the fixture, so names keep counting over several calls and no
            // two enemies of one test share a name.
            GameObject& enemy = MakeEnemy("enemy " + std::to_string(kills++), nullptr);
            Frames(1);  // its modules initialise
            Kill(enemy);
        }
    }

    // What one gun needs to shoot: an initialised rope pool, a connection point and a collider to
    // hit. The members are plain pointers that the struct does not own.
    struct GunParts {
        GunParts() {
            pool = AssetDatabase::Main().Load<PoolObject>("player/RopePool.json");
            pool->Init();
            GameObject& object = GameObject::Create("Gun");
            gun = &object.AddComponent<Gun>();
            // The gun's own transform serves as the connection point, so ropes start where the gun
            // object stands.
            gun->SetParts({.ropes = PoolObjectReference<Rope>(pool), .connectionPoint = &object.GetTransform()});
            GameObject& wallObject = GameObject::Create("Wall");
            wallObject.GetTransform().SetPosition(Vector3(0.0f, 0.0f, 8.0f));
            wall = &wallObject.AddComponent<BoxCollider>();
            wall->SetSize(Vector3(20.0f, 4.0f, 0.2f));
        }
        PoolObject* pool = nullptr;
        Gun* gun = nullptr;
        BoxCollider* wall = nullptr;
    };

    InstalledFakes fakes;
    DataModel model;
    // A reference to the property held by the model. Members are initialised in declaration order,
    // so the model has to stay declared above it.
    IntProperty& level = model.AddMember<IntProperty>({}, "CurrentLevelNumber");
    WorldGraphManager progression;
    AnalyticsManager* manager = nullptr;
    GunParts* gunFixture = nullptr;
    int kills = 0;
};

// Shots and ropes are different figures: the report halves the shots and drops the remainder, so 7
// shots give 7 / 2 = 3 ropes. ShootsFired still returns the raw 7, and kills are reported as
// counted.
TEST_F(AnalyticsManagerTest, SevenShotsAndThreeKillsBeforeAWinReportThreeRopesAndThreeKills) {
    FakePublisher::BecomeReady();
    LevelLoaded();
    // Even with the publisher ready, an event is sent from a later frame, so the tests run one
    // before they look at the calls.
    Frames(1);
    Shoot(7);
    KillEnemies(3);
    EXPECT_EQ(manager->ShootsFired(), 7);
    EXPECT_EQ(manager->RobotsKilled(), 3);
    LevelCompleted();
    Frames(1);
    EXPECT_EQ(fakes.log.calls, (Calls{"publisher started 7", "analytics start level_7", "publisher completed 7 won",
                                      "analytics complete level_7",
                                      "analytics design level_stats level=7 robots_killed=3 ropes_fired=3"}));

    // The next level starts from nothing.
    fakes.log.calls.clear();
    // Loading and winning fall in the same frame here, and the start must still be sent before the
    // win. The zeros show that the 7 shots and 3 kills did not carry over.
    level.SetValue(8);
    LevelLoaded();
    LevelCompleted();
    Frames(1);
    EXPECT_EQ(fakes.log.calls, (Calls{"publisher started 8", "analytics start level_8", "publisher completed 8 won",
                                      "analytics complete level_8",
                                      "analytics design level_stats level=8 robots_killed=0 ropes_fired=0"}));
}

// Before the publisher is ready nothing is sent; once it is, everything held goes in the order it
// happened, each with the values of its moment.
TEST_F(AnalyticsManagerTest, EventsBeforeThePublisherIsReadyAreHeldAndSentInOrder) {
    level.SetValue(3);
    LevelLoaded();
    // The number changes between the first load and the reload, so the start must say 3 and the
    // failure 4. Reading the number at sending time would give 4 for both.
    level.SetValue(4);
    LevelReloaded();
    LevelLoaded();
    Shoot(3);
    KillEnemies(1);
    LevelCompleted();
    // With these the count would be 5 and the report would say 5 / 2 = 2 ropes. The expected 1
    // comes from the 3 shots before the win.
    Shoot(2);  // after the win: not in its report
    Frames(30);
    EXPECT_FALSE(manager->SdkInitialized());
    EXPECT_TRUE(fakes.log.calls.empty());

    FakePublisher::BecomeReady();
    EXPECT_TRUE(fakes.log.calls.empty()) << "held events go from their routines, on the next frame";
    Frames(1);
    EXPECT_EQ(fakes.log.calls,
              (Calls{"publisher started 3", "analytics start level_3", "publisher completed 4 lost", "analytics fail level_4",
                     "publisher started 4", "analytics start level_4", "publisher completed 4 won",
                     "analytics complete level_4", "analytics design level_stats level=4 robots_killed=1 ropes_fired=1"}));
    // Nine calls were sent above; ten more frames must not send any of them again.
    Frames(10);
    EXPECT_EQ(fakes.log.calls.size(), 9u);
}

// The sections manager reports the player's death; the reload that follows reports again.
TEST_F(AnalyticsManagerTest, AFailureAndTheReloadAfterItSendTwoFailures) {
    FakePublisher::BecomeReady();
    FakePlayer& player = MakePlayer();
    MakeSection("A", Vector3(0.0f), true, 1);
    GameObject& sections = GameObject::Create("Sections");
    sections.AddComponent<SectionsManager>();
    LevelLoaded();
    Frames(1);
    player.Die();
    LevelReloaded();
    Frames(1);
    // The death gives the first lost and fail pair and the reload the second, with no merging.
    // Neither brings a level_stats event, which the tests expect only after a win.
    EXPECT_EQ(fakes.log.calls, (Calls{"publisher started 7", "analytics start level_7", "publisher completed 7 lost",
                                      "analytics fail level_7", "publisher completed 7 lost", "analytics fail level_7"}));
}

TEST_F(AnalyticsManagerTest, DisabledItHearsNoLevelSignals) {
    FakePublisher::BecomeReady();
    // The shots and kills below really happen and raise their signals, yet both counters stay at
    // 0, so a disabled manager does not count them for later either.
    manager->SetEnabled(false);
    LevelLoaded();
    Shoot(2);
    KillEnemies(1);
    LevelCompleted();
    Frames(2);
    EXPECT_TRUE(fakes.log.calls.empty());
    EXPECT_EQ(manager->ShootsFired(), 0);
    EXPECT_EQ(manager->RobotsKilled(), 0);

    manager->SetEnabled(true);
    LevelLoaded();
    Frames(1);
    EXPECT_EQ(fakes.log.calls, (Calls{"publisher started 7", "analytics start level_7"}));
    EXPECT_EQ(AnalyticsManager::Instance(), manager);
}

TEST_F(AnalyticsManagerTest, WithoutALevelNumberLevelsAreReportedAsZeroAndThatIsLoggedOnce) {
    FakePublisher::BecomeReady();
    const LogCapture errors(LogLevel::Error);
    // With no property to read, the number falls back to 0. Two events follow, so a single logged
    // error shows that the second one did not report it again.
    FieldOf<Property<int>>(*manager, "currentLevelNumber").SetReference(nullptr);
    LevelLoaded();
    LevelReloaded();
    Frames(1);
    EXPECT_EQ(fakes.log.calls,
              (Calls{"publisher started 0", "analytics start level_0", "publisher completed 0 lost", "analytics fail level_0"}));
    EXPECT_EQ(errors.Count("currentLevelNumber"), 1) << errors.All();
}

// Integrations start in the order of the manager's list, before their own Awake; an empty entry
// is reported and the others still start.
class RecordingIntegration : public IntegrationInstance<RecordingIntegration> {
    TETHER_TYPE_INLINE(RecordingIntegration, IntegrationInstance<RecordingIntegration>)

public:
    void Init(IntegrationManager&) override { order->push_back("init " + GetGameObject().GetName()); }
    void Awake() override {
        // The override hides the base Awake, so it is called explicitly before the name is
        // recorded.
        IntegrationInstance::Awake();
        order->push_back("awake " + GetGameObject().GetName());
    }
    // Points at the test's local vector and is not owned. It has to be set before EndConstruction,
    // since Init and Awake use it without a null check.
    std::vector<std::string>* order = nullptr;
};

TEST_F(AnalyticsManagerTest, IntegrationsStartInTheOrderOfTheList) {
    std::vector<std::string> order;
    const LogCapture errors(LogLevel::Error);
    engine->BeginConstruction();
    auto& root = GameObject::Create("Root").AddComponent<IntegrationManager>();
    RecordingIntegration* made[2] = {};
    for (int i = 0; i < 2; ++i) {
        made[i] = &GameObject::Create(i == 0 ? "first" : "second").AddComponent<RecordingIntegration>();
        made[i]->order = &order;
    }
    // The list is the reverse of the creation order with a gap in the middle. Init must follow the
    // list, second then first, while Awake follows creation, first then second.
    FieldOf<std::vector<Ref<IntegrationInstance<>>>>(root, "integrationInstances") = {made[1], nullptr, made[0]};
    engine->EndConstruction();
    EXPECT_EQ(order, (std::vector<std::string>{"init second", "init first", "awake first", "awake second"}));
    EXPECT_EQ(RecordingIntegration::Instance(), made[1]);
    EXPECT_EQ(errors.Count("integrationInstances[1] is empty"), 1) << errors.All();
}

}  // namespace
}  // namespace tether::test
