/*
 * Plays whole level runs against a SectionsManager, frame by frame, and checks kills, progress,
 * section changes, failure and completion. A test first makes its player and sections, then calls
 * MakeManager, because the manager looks for the start section as it comes up. After that it kills
 * enemies and lets time pass: a cleared section leads to a pause of playerMoveDelay, then to a
 * travel along its transition or, where it has none, to the completion of the level. Results are
 * read from the shared model members, the actors' logs and the captured exceptions. Tests that
 * loop over cases rebuild the level on one fixture, so each round must clear away what the last
 * one left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Time.h"
#include "engine/scene/Boot.h"
#include "mvvm/DataModel.h"
#include "mvvm/EventMembers.h"
#include "mvvm/PropertyMembers.h"
#include "pooling/PoolingProjectSettings.h"
#include "scenes/WorldGraphManager.h"
#include "game/characters/ActiveRagdoll.h"
#include "game/characters/RigController.h"
#include "tests/game/level/SectionsFixture.h"
#include "tests/scenes/LevelContent.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

class SectionsManagerTest : public SectionsFixture {
protected:
    void SetUp() override {
        SectionsFixture::SetUp();
        // LevelFailed is reached through the class and not through a manager, so it outlives this
        // fixture. The id is kept for TearDown, or the lambda would later write through a dangling
        // `this`. The listener on failEvent needs no id, since that event lives in the fixture's
        // own model. Both write to one string, so a test can check their order as well as their
        // number.
        failedId = SectionsManager::LevelFailed().Subscribe([this] { failLog += "LevelFailed;"; });
        failEvent.Invoked().Subscribe([this] { failLog += "fail event;"; });
    }
    void TearDown() override {
        SectionsManager::LevelFailed().Unsubscribe(failedId);
        SectionsFixture::TearDown();
    }

    // A manager on the model's members, made after the sections as a level scene makes it.
    SectionsManager& MakeManager(float moveDelay = 2.0f) {
        GameObject& object = GameObject::Create("Sections");
        // The object stays inactive while the fields are filled in, so the manager first runs with
        // its events, its properties and its delay in place. Activating it earlier would start it
        // on unset references.
        object.SetActive(false);
        auto& manager = object.AddComponent<SectionsManager>();
        FieldOf<Event<>>(manager, "levelStartEvent").SetReference(&startEvent);
        FieldOf<Event<>>(manager, "levelFailEvent").SetReference(&failEvent);
        FieldOf<Property<float>>(manager, "levelUIProgress").SetReference(&progress);
        FieldOf<Property<int>>(manager, "levelKills").SetReference(&kills);
        FieldOf<float>(manager, "playerMoveDelay") = moveDelay;
        object.SetActive(true);
        Frames(1);  // the characters initialise their modules
        return manager;
    }
    // Turns seconds into a whole number of frames at 60 a second, rounded to the nearest: 0.9 s
    // gives 54 frames, 0.2 s gives 12. These are seconds at normal speed; under a time scale less
    // game time passes in the same frames.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    // The section must have been made under this name and `i` must be below its number of enemies.
    // After a section's objects are destroyed its entries are stale, which is why the looping
    // tests clear enemiesOf.
    GameObject& EnemyOf(const std::string& section, int i) { return *enemiesOf[section][i]; }

    DataModel model;
    // The references below point into `model`, so `model` has to be declared before them: members
    // are initialised in the order of declaration.
    VoidEvent& startEvent = model.AddMember<VoidEvent>({}, "LevelStart");
    VoidEvent& failEvent = model.AddMember<VoidEvent>({}, "LevelFail");
    FloatProperty& progress = model.AddMember<FloatProperty>({}, "Progress");
    IntProperty& kills = model.AddMember<IntProperty>({}, "Kills");
    LogCapture exceptions{LogLevel::Exception};
    std::string failLog;
    SubscriptionId failedId = 0;
};

TEST_F(SectionsManagerTest, CreationPlacesThePlayerAndWaitsInTheFirstSectionForTheStartEvent) {
    FakePlayer& player = MakePlayer();
    // Made first but not marked as start, so the test tells choosing by the mark from choosing by
    // the order of creation.
    MakeSection("A", Vector3(20.0f, 0.0f, 0.0f), false, 1);
    LevelSection& b = MakeSection("B", Vector3(0.0f, 0.0f, 10.0f), true, 2);
    RecordingActor& actor = PlaceActor(b, "actor");
    // Values left over from an earlier run: the manager has to write zeros over them, which
    // untouched properties would not show.
    kills.SetValue(7);
    progress.SetValue(0.5f);
    SectionsManager& manager = MakeManager();

    EXPECT_EQ(manager.FirstSection(), &b);
    EXPECT_EQ(LevelSection::ActiveSection(), &b);
    // The player is put one unit short of the section's position along z: 9 for a section at 10.
    // The travel test expects the same offset, 29 for a section at 30.
    EXPECT_LT(glm::length(player.GetTransform().GetPosition() - Vector3(0.0f, 0.0f, 9.0f)), 1e-5f);
    EXPECT_EQ(kills.Value(), 0);
    EXPECT_EQ(progress.Value(), 0.0f);
    // Entering and being activated are separate steps. The actor knows its section from the
    // creation on, but is activated when the start event comes.
    EXPECT_EQ(actor.log, (std::vector<std::string>{"enter B"}));
    startEvent.Invoke();
    EXPECT_EQ(actor.log, (std::vector<std::string>{"enter B", "activated"}));
}

TEST_F(SectionsManagerTest, OnlyDeathsOfLivingEnemiesOfTheActiveSectionCount) {
    LevelSection& a = MakeSection("A", Vector3(0.0f), true, 3);
    MakeSection("B", Vector3(20.0f, 0.0f, 0.0f), false, 1);
    MakeManager();
    GameObject& bystander = GameObject::Create("bystander");  // a character without an enemy module
    bystander.AddComponent<Character>();
    bystander.AddComponent<DamagableCharacter>();
    Frames(1);

    struct Case {
        const char* what;
        GameObject* dies;
        int kills;
        float progress;
    };
    // The rows build on each other, as all run against one manager. Progress is taken over the
    // enemies of both sections, 3 + 1 = 4, so one kill gives 0.25 and two give 0.5. The deaths in
    // rows two and three leave both numbers as they were, and A stays active because its third
    // enemy lives. No start event is raised here: counting does not wait for it.
    const Case cases[] = {
        {"an enemy of the active section", &EnemyOf("A", 0), 1, 0.25f},
        {"an enemy of another section", &EnemyOf("B", 0), 1, 0.25f},
        {"a character that is no enemy", &bystander, 1, 0.25f},
        {"a second enemy of the active section", &EnemyOf("A", 1), 2, 0.5f},
    };
    for (const Case& c : cases) {
        Kill(*c.dies);
        EXPECT_EQ(kills.Value(), c.kills) << c.what;
        EXPECT_FLOAT_EQ(progress.Value(), c.progress) << c.what;
        EXPECT_TRUE(a.Active()) << c.what;
    }
}

TEST_F(SectionsManagerTest, TwoReportsOfTheSameEnemysDeathCountOnce) {
    MakeSection("A", Vector3(0.0f), true, 2);
    // A second health module on the same character reports the same enemy dying again.
    EnemyOf("A", 0).AddComponent<DamagableCharacter>();
    MakeManager();
    std::vector<DamagableCharacter*> healths;
    EnemyOf("A", 0).GetComponents(healths);
    ASSERT_EQ(healths.size(), 2u);
    // Both modules report a cause of death, so the manager hears of this enemy twice. Counting
    // reports instead of enemies would give 2 kills and clear the section with its second enemy
    // still alive.
    for (DamagableCharacter* health : healths) EXPECT_TRUE(health->TakeDamage(Damage::Infinity()).causeOfDeath);
    EXPECT_EQ(kills.Value(), 1);
    EXPECT_FLOAT_EQ(progress.Value(), 0.5f);
}

TEST_F(SectionsManagerTest, WithoutEnemiesTheProgressStaysZero) {
    MakeSection("A", Vector3(0.0f), true, 0);
    // With no enemies the progress would be 0 divided by 0. The old 0.5 shows that a plain zero is
    // written in its place.
    progress.SetValue(0.5f);
    MakeManager();
    EXPECT_EQ(progress.Value(), 0.0f);
    EXPECT_EQ(SectionsManager::CurrentSectionEnemiesBounds(), Bounds(Vector3(0.0f), Vector3(1.0f)));
}

TEST_F(SectionsManagerTest, EnemiesBoundsEncloseTheLivingRobotsOfTheActiveSection) {
    // The robots' hit and death effects come from the pools the game builds at boot.
    auto* pools = AssetDatabase::Main().Load<PoolingProjectSettings>("settings/Pooling.json");
    ASSERT_NE(pools, nullptr);
    pools->Init();
    const Template* robot = AssetDatabase::Main().Load<Template>("templates/Robot.json");
    ASSERT_NE(robot, nullptr);
    // The robots are parented to the object before the section is added, and the start mark is set
    // before construction ends, so the section is complete when MakeManager looks for it.
    engine->BeginConstruction();
    GameObject& object = GameObject::Create("A");
    GameObject* robots[] = {Instantiate(*robot, Vector3(-3.0f, 0.0f, 0.0f), kQuaternionIdentity, &object.GetTransform()),
                            Instantiate(*robot, Vector3(4.0f, 0.0f, 2.0f), kQuaternionIdentity, &object.GetTransform())};
    auto& section = object.AddComponent<LevelSection>();
    FieldOf<bool>(section, "startSection") = true;
    engine->EndConstruction();
    MakeManager();
    Frames(2);

    auto rigBounds = [](GameObject* r) { return r->GetComponent<Character>()->Ragdoll()->PhysicsRig()->GetBounds(); };
    Bounds expected = rigBounds(robots[0]);
    expected.Encapsulate(rigBounds(robots[1]));
    const Bounds& bounds = SectionsManager::CurrentSectionEnemiesBounds();
    EXPECT_LT(glm::length(bounds.Min() - expected.Min()), 1e-3f);
    EXPECT_LT(glm::length(bounds.Max() - expected.Max()), 1e-3f);
    // A check that does not rest on rigBounds: the robots stand at x = -3 and x = 4 and their
    // bodies have width, so the box must reach beyond both points. A box drawn around the
    // positions alone would fail here.
    EXPECT_LT(bounds.Min().x, -3.0f);
    EXPECT_GT(bounds.Max().x, 4.0f);

    // The dead leave the box; with none left it is the unit box at the origin.
    Kill(*robots[0]);
    Frames(1);
    EXPECT_LT(glm::length(SectionsManager::CurrentSectionEnemiesBounds().Min() - rigBounds(robots[1]).Min()), 1e-3f);
    Kill(*robots[1]);
    Frames(1);
    EXPECT_EQ(SectionsManager::CurrentSectionEnemiesBounds(), Bounds(Vector3(0.0f), Vector3(1.0f)));
}

TEST_F(SectionsManagerTest, AClearedSectionPausesThenTravelsAndActivatesTheNextOne) {
    FakePlayer& player = MakePlayer();
    LevelSection& a = MakeSection("A", Vector3(0.0f), true, 1);
    LevelSection& b = MakeSection("B", Vector3(0.0f, 0.0f, 30.0f), false, 1);
    ScriptedTransition& travel = Connect(a, &b);
    travel.frames = 30;
    RecordingActor& here = PlaceActor(a, "here");
    RecordingActor& there = PlaceActor(b, "there");
    MakeManager();
    startEvent.Invoke();
    std::vector<std::string> activated;
    // Subscribed after the start event, so the list holds what is activated from here on and A is
    // not in it. The listener refers to a local vector and must be removed before the test
    // returns.
    const auto id = LevelSection::sSectionActivated().Subscribe(
        [&](LevelSection& s) { activated.push_back(s.GetGameObject().GetName()); });

    Kill(EnemyOf("A", 0));
    EXPECT_EQ(LevelSection::ActiveSection(), nullptr);
    EXPECT_EQ(here.log, (std::vector<std::string>{"enter A", "activated", "deactivated"}));
    EXPECT_FLOAT_EQ(progress.Value(), 0.5f);

    // Slow motion stretches the pause: 2 s of game time at half speed.
    Time::SetTimeScale(0.5f);
    // 3.9 s are 234 frames, which at half speed make 1.95 s of game time, just short of the 2 s
    // pause. The next 12 frames bring it to 2.05 s, and the travel has begun.
    Seconds(3.9f);
    EXPECT_EQ(travel.travels, 0);
    Seconds(0.2f);
    Time::SetTimeScale(1.0f);
    EXPECT_EQ(travel.travels, 1);
    EXPECT_EQ(travel.traveller, &player);
    EXPECT_EQ(LevelSection::ActiveSection(), nullptr) << "no section is active during the travel";
    // The travel takes 30 frames and a few of them have already run, so 31 more are enough to end
    // it.
    Frames(travel.frames + 1);
    EXPECT_EQ(LevelSection::ActiveSection(), &b);
    EXPECT_EQ(activated, (std::vector<std::string>{"B"}));
    EXPECT_EQ(there.log, (std::vector<std::string>{"enter B", "activated"}));
    EXPECT_LT(glm::length(player.GetTransform().GetPosition() - Vector3(0.0f, 0.0f, 29.0f)), 1e-5f);

    // The new section's enemies count now.
    Kill(EnemyOf("B", 0));
    EXPECT_EQ(kills.Value(), 2);
    EXPECT_FLOAT_EQ(progress.Value(), 1.0f);
    LevelSection::sSectionActivated().Unsubscribe(id);
}

TEST_F(SectionsManagerTest, ATravelLeadingNowhereRaisesAndLeavesNoSectionActive) {
    LevelSection& a = MakeSection("A", Vector3(0.0f), true, 1);
    // A transition that exists but selects no section. This differs from a section without a
    // transition, which is the last one: here the manager raises an exception and the level does
    // not count as won.
    Connect(a, nullptr);
    SectionsManager& manager = MakeManager(0.5f);
    Kill(EnemyOf("A", 0));
    Seconds(1.0f);
    ASSERT_EQ(exceptions.Lines().size(), 1u) << exceptions.All();
    EXPECT_TRUE(exceptions.Has("Transition to section don't led to selection of new section")) << exceptions.All();
    EXPECT_EQ(LevelSection::ActiveSection(), nullptr);
    EXPECT_FALSE(manager.LevelCompleted());
}

// Every way the player's death and the last clear can interleave: a death fails the level once
// unless the level was already won, and a failed level is never completed.
TEST_F(SectionsManagerTest, DeathAndWinExcludeEachOther) {
    struct Case {
        const char* what;
        // The sign chooses the order and a positive value is the wait. With the default pause of 2
        // s, 1.0 falls before the completion and 3.0 after it. The size of a negative value is not
        // used.
        float dieAfterClear;  // seconds after the last kill; negative: before it
        bool failed;
    };
    const Case cases[] = {
        {"dies before the last kill", -1.0f, true},
        {"dies in the pause after the last clear", 1.0f, true},
        {"dies after the win", 3.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlayer& player = MakePlayer();
        LevelSection& a = MakeSection("A", Vector3(0.0f), true, 1);
        LevelSection& b = MakeSection("B", Vector3(0.0f, 0.0f, 30.0f), false, 1);
        Connect(a, &b);
        SectionsManager& manager = MakeManager();
        Kill(EnemyOf("A", 0));
        // Covers the 2 s pause after A and the travel to B. B has no transition, so clearing it is
        // what wins the level.
        Seconds(2.5f);
        ASSERT_TRUE(b.Active());
        if (c.dieAfterClear < 0.0f) player.Die();
        Kill(EnemyOf("B", 0));
        EXPECT_FALSE(manager.LevelCompleted());
        if (c.dieAfterClear >= 0.0f) {
            Seconds(c.dieAfterClear);
            player.Die();
        }
        player.Die();  // a second report changes nothing
        // Longer than the pause, so a completion still pending after the player's death would have
        // time to show itself.
        Seconds(3.0f);

        EXPECT_EQ(manager.PlayerDead(), c.failed);
        EXPECT_EQ(manager.LevelCompleted(), !c.failed);
        EXPECT_EQ(failLog, c.failed ? "fail event;LevelFailed;" : "");
        // No level-progression manager runs here: a completion attempt is the one exception.
        EXPECT_EQ(exceptions.Lines().size(), c.failed ? 0u : 1u) << exceptions.All();

        for (GameObject* o : {&player.GetGameObject(), &a.GetGameObject(), &b.GetGameObject(), &manager.GetGameObject()})
            Destroy(o);
        Frames(1);
        // The next round uses the same fixture and the same section names. The player's instance,
        // the enemy lists and both logs must be emptied, or that round would meet destroyed
        // objects and old entries.
        ILevelPlayer::SetInstance(nullptr);
        enemiesOf.clear();
        exceptions.Clear();
        failLog.clear();
    }
}

TEST_F(SectionsManagerTest, TheLastEnemyDyingAfterThePlayerStillTravels) {
    FakePlayer& player = MakePlayer();
    LevelSection& a = MakeSection("A", Vector3(0.0f), true, 1);
    LevelSection& b = MakeSection("B", Vector3(0.0f, 0.0f, 30.0f), false, 1);
    ScriptedTransition& travel = Connect(a, &b);
    SectionsManager& manager = MakeManager();
    player.Die();
    Kill(EnemyOf("A", 0));
    Seconds(2.5f);
    EXPECT_EQ(travel.travels, 1);
    EXPECT_TRUE(b.Active());
    Kill(EnemyOf("B", 0));
    Seconds(3.0f);
    EXPECT_FALSE(manager.LevelCompleted());
    // With no level-progression manager here, a completion attempt would raise an exception. An
    // empty log therefore shows that none was even tried, beyond LevelCompleted being false.
    EXPECT_TRUE(exceptions.Empty()) << exceptions.All();
}

// An enemy of a later section killed from afar is not counted, and its section does not wait
// for it: arriving there finds it cleared when no other enemy lives.
TEST_F(SectionsManagerTest, ASectionWhoseEnemiesDiedBeforeTheArrivalIsClearedOnArrival) {
    struct Case {
        const char* what;
        int laterEnemies;
        bool travelsOn;
    };
    const Case cases[] = {
        {"all of the next section's enemies died early", 1, true},
        {"one of two died early", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelSection& a = MakeSection("A", Vector3(0.0f), true, 1);
        LevelSection& b = MakeSection("B", Vector3(0.0f, 0.0f, 30.0f), false, c.laterEnemies);
        LevelSection& end = MakeSection("C", Vector3(0.0f, 0.0f, 60.0f), false, 1);
        Connect(a, &b);
        ScriptedTransition& onward = Connect(b, &end);
        SectionsManager& manager = MakeManager();
        Kill(EnemyOf("B", 0));
        EXPECT_EQ(kills.Value(), 0);
        Kill(EnemyOf("A", 0));
        // The pause ends at 2 s, so the player has reached B by now. If B's one enemy died early,
        // B is already cleared and its own pause is running; it ends at about 4 s, inside the
        // second wait, and the player goes on to C. With one enemy left, B stays active and
        // nothing more happens.
        Seconds(2.5f);
        EXPECT_EQ(b.Active(), !c.travelsOn);
        Seconds(2.5f);
        EXPECT_EQ(onward.travels, c.travelsOn ? 1 : 0);
        EXPECT_EQ(end.Active(), c.travelsOn);
        // The one kill is A's enemy. The early death in B is not added later, not even when B is
        // found cleared.
        EXPECT_EQ(kills.Value(), 1);

        for (GameObject* o : {&a.GetGameObject(), &b.GetGameObject(), &end.GetGameObject(), &manager.GetGameObject()})
            Destroy(o);
        Frames(1);
        enemiesOf.clear();
    }
}

// An enemy destroyed without dying (gone with a broken object, removed by a tool) will never
// die: it must not hold its section open. It is no kill either.
TEST_F(SectionsManagerTest, AnEnemyDestroyedWithoutDyingCountsAsGone) {
    struct Case {
        const char* what;
        std::vector<int> killed, destroyed;  // enemies of A, in this order: kills, then destructions
        bool destroyFirst;
    };
    const Case cases[] = {
        {"the last one is destroyed", {0}, {1}, false},
        {"one is destroyed, then the last one killed", {1}, {0}, true},
        {"every one is destroyed", {}, {0, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelSection& a = MakeSection("A", Vector3(0.0f), true, 2);
        LevelSection& b = MakeSection("B", Vector3(0.0f, 0.0f, 30.0f), false, 1);
        ScriptedTransition& travel = Connect(a, &b);
        RecordingActor& here = PlaceActor(a, "here");
        SectionsManager& manager = MakeManager(0.5f);
        startEvent.Invoke();
        auto destroy = [&] {
            for (int i : c.destroyed) Destroy(&EnemyOf("A", i));
            Frames(3);  // the objects go at the frame's end; the next physics step notices
        };
        // In the second case enemy 0 is gone before the check below and enemy 1 keeps A open. In
        // the other cases nothing has happened yet and both enemies live.
        if (c.destroyFirst) destroy();
        EXPECT_TRUE(a.Active()) << "one enemy still lives";
        for (int i : c.killed) Kill(EnemyOf("A", i));
        if (!c.destroyFirst) destroy();

        EXPECT_FALSE(a.Active());
        // One "deactivated", also when both enemies vanish in the same frame: the section must not
        // be cleared twice.
        EXPECT_EQ(here.log, (std::vector<std::string>{"enter A", "activated", "deactivated"}));
        Seconds(1.0f);
        EXPECT_EQ(travel.travels, 1);
        EXPECT_TRUE(b.Active());
        EXPECT_EQ(kills.Value(), static_cast<int>(c.killed.size()));
        // A destroyed enemy stays in the total without counting as a kill. The total is 2 + 1 = 3,
        // so one kill gives 1/3 and two destructions give 0.
        EXPECT_FLOAT_EQ(progress.Value(), static_cast<float>(c.killed.size()) / 3.0f);

        for (GameObject* o : {&here.GetGameObject(), &a.GetGameObject(), &b.GetGameObject(), &manager.GetGameObject()})
            Destroy(o);
        Frames(1);
        enemiesOf.clear();
    }
}

// The contents of a section's volume are known only after the first physics step: a level
// started before it (in the level's load frame) still reaches every actor as it is found,
// and once the section is cleared an actor that walks in is not activated.
TEST_F(SectionsManagerTest, ActorsFoundAfterTheLevelStartJoinItUntilTheSectionIsCleared) {
    LevelSection& a = MakeSection("A", Vector3(0.0f), true, 1);
    SectionsManager& manager = MakeManager();
    // Puts an actor at the section's position, with a collider by which physics can find it in the
    // volume. Nothing tells the section about it directly, so it joins by being found.
    auto actorInside = [&](const std::string& name) -> RecordingActor& {
        GameObject& object = GameObject::Create(name);
        object.GetTransform().SetPosition(a.GetTransform().GetPosition());
        object.AddComponent<BoxCollider>();
        return object.AddComponent<RecordingActor>();
    };
    RecordingActor& early = actorInside("early");
    startEvent.Invoke();  // in the frame the actor appeared: no physics step has seen it yet
    EXPECT_TRUE(early.log.empty());
    Frames(2);
    EXPECT_EQ(early.log, (std::vector<std::string>{"enter A", "activated"}));
    EXPECT_TRUE(a.ActorsActive());

    Kill(EnemyOf("A", 0));
    EXPECT_EQ(early.log, (std::vector<std::string>{"enter A", "activated", "deactivated"}));
    RecordingActor& late = actorInside("late");
    Frames(2);
    // The late actor still learns which section it is in, but gets no activation, since A was
    // cleared before it came.
    EXPECT_EQ(late.log, (std::vector<std::string>{"enter A"}));
    EXPECT_FALSE(manager.LevelCompleted());
}

TEST_F(SectionsManagerTest, NoStartSectionStopsTheSetUp) {
    MakeSection("A", Vector3(0.0f), false, 1);
    MakeManager();
    ASSERT_EQ(exceptions.Lines().size(), 1u) << exceptions.All();
    EXPECT_TRUE(exceptions.Has("No level section is marked as start section")) << exceptions.All();
    EXPECT_EQ(LevelSection::ActiveSection(), nullptr);
    // The set-up stopped before the manager began to listen, so even a death in an existing
    // section leaves the count at zero.
    Kill(EnemyOf("A", 0));  // nobody listens: nothing counts
    EXPECT_EQ(kills.Value(), 0);
}

TEST_F(SectionsManagerTest, ADestroyedManagerNoLongerListens) {
    MakeSection("A", Vector3(0.0f), true, 2);
    SectionsManager& manager = MakeManager();
    Destroy(&manager.GetGameObject());
    Frames(1);
    Kill(EnemyOf("A", 0));
    // The events outlive the manager: startEvent belongs to the fixture's model. A subscription
    // left behind would call into a destroyed object here.
    startEvent.Invoke();
    EXPECT_EQ(kills.Value(), 0);
}

// The whole flow on booted levels: clearing the last section completes the level through the
// level-progression manager, which stores the next level.
class SectionsCompletionTest : public SectionsManagerTest {};

TEST_F(SectionsCompletionTest, ClearingTheLastSectionCompletesTheLevel) {
    ContentFolder content;
    WriteLevels(content, 2, false);
    ASSERT_NE(Boot(), nullptr);
    // Loading spreads over frames, so this steps until the level is there and no load is under
    // way. The limit of 300 frames turns a load that hangs into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 300 && !(WorldGraphManager::Level().Loaded() && !WorldGraphManager::IsLoading()); ++i) Frames(1);
    ASSERT_TRUE(WorldGraphManager::Level().Loaded());
    WorldGraphManager& graph = *WorldGraphManager::CurrentManager();
    ASSERT_EQ(graph.Data().NextLevelGUID.Value(), LevelGuid(1));
    int completions = 0;
    // The callback counts in a local variable, so it is unsubscribed as soon as the waiting is
    // over.
    const auto after = WorldGraphManager::AfterLevelCompletion.Subscribe([&](WorldGraphManager&, SceneHandle*, Scene*) { ++completions; });

    MakePlayer();
    MakeSection("A", Vector3(0.0f), true, 2);
    SectionsManager& manager = MakeManager(1.0f);
    Kill(EnemyOf("A", 0));
    Kill(EnemyOf("A", 1));
    // 54 frames are 0.9 s, inside the 1 s pause that also comes before a completion. The 12 frames
    // that follow pass its end, and exactly one completion must have arrived.
    Seconds(0.9f);
    EXPECT_EQ(completions, 0);
    Seconds(0.2f);
    WorldGraphManager::AfterLevelCompletion.Unsubscribe(after);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(manager.LevelCompleted());
    // The stored next level moves on from 1 to 2, which shows that the completion went through the
    // progression manager and did not just set a flag in the SectionsManager.
    EXPECT_EQ(graph.Data().NextLevelGUID.Value(), LevelGuid(2));
    EXPECT_TRUE(exceptions.Empty()) << exceptions.All();
    EXPECT_FLOAT_EQ(progress.Value(), 1.0f);
}

}  // namespace
}  // namespace tether::test
