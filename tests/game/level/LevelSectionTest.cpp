/*
 * Exercises a level section on its own: the volume and enemy list it sets up when created, the
 * single active section shared through static state, the actors it tracks, its stand point and the
 * fitting of its collider. Actor tests mostly feed the trigger callbacks by hand, so the order of
 * entries and exits is fixed; one test moves a real body and lets physics raise them. Results are
 * read from string logs that the actors and event handlers append to, so both the calls and their
 * order are compared.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/physics/Rigidbody.h"
#include "tests/game/level/SectionsFixture.h"

namespace tether::test {
namespace {

using LevelSectionTest = SectionsFixture;

TEST_F(LevelSectionTest, CreationMakesTheVolumeAKinematicTriggerAndGathersActiveEnemies) {
    // The enemies are parented, and "asleep" is switched off, before the section is added and
    // construction ends, so the section meets a finished hierarchy whenever it gathers them.
    engine->BeginConstruction();
    GameObject& object = GameObject::Create("A");
    MakeEnemy("near", &object.GetTransform());
    GameObject& holder = GameObject::Create("holder");
    holder.GetTransform().SetParent(&object.GetTransform());
    MakeEnemy("deep", &holder.GetTransform());
    MakeEnemy("asleep", &object.GetTransform()).SetActive(false);
    auto& section = object.AddComponent<LevelSection>();
    engine->EndConstruction();

    ASSERT_NE(object.GetComponent<BoxCollider>(), nullptr);
    EXPECT_TRUE(object.GetComponent<BoxCollider>()->IsTrigger());
    EXPECT_TRUE(object.GetComponent<Rigidbody>()->IsKinematic());
    EXPECT_FALSE(object.GetComponent<Rigidbody>()->GetUseGravity());
    std::vector<std::string> names;
    for (const Ref<Enemy>& e : section.Enemies()) names.push_back(e->GetGameObject().GetName());
    // The comparison is ordered: the direct child comes first, then the one nested under "holder".
    // The inactive enemy is left out.
    EXPECT_EQ(names, (std::vector<std::string>{"near", "deep"}));
    EXPECT_EQ(section.Transition(), nullptr);
}

TEST_F(LevelSectionTest, OnlyOneLiveSectionIsActiveAndCallbacksFollowTheSwitch) {
    LevelSection& a = MakeSection("A", Vector3(0.0f), true, 0);
    LevelSection& b = MakeSection("B", Vector3(20.0f, 0.0f, 0.0f), false, 0);
    std::vector<std::string> log;
    auto note = [&log](const char* what) {
        return [&log, what](LevelSection& s) { log.push_back(std::string(what) + " " + s.GetGameObject().GetName()); };
    };
    // Only A gets handlers on its own events, so B's activation later logs just "all+ B".
    a.SectionActivated().Subscribe(note("own+"));
    a.SectionDeactivated().Subscribe(note("own-"));
    // The static events outlive this test while the handlers hold a reference to the local log, so
    // the handles are kept for unsubscribing at the end.
    const auto on = LevelSection::sSectionActivated().Subscribe(note("all+"));
    const auto off = LevelSection::sSectionDeactivated().Subscribe(note("all-"));

    struct Step {
        LevelSection* section;
        bool activate;
        LevelSection* activeAfter;
        std::vector<std::string> raised;
    };
    // The steps build on each other: every row starts from the active section the row before left
    // behind, so reordering them changes the expected results. An empty list means the call must
    // raise nothing.
    const Step steps[] = {
        {&a, true, &a, {"own+ A", "all+ A"}},
        {&a, true, &a, {}},   // already active
        {&b, true, &a, {}},   // another live section is active
        {&b, false, &a, {}},  // not the active one
        {&a, false, nullptr, {"own- A", "all- A"}},
        {&a, false, nullptr, {}},
        {&b, true, &b, {"all+ B"}},
    };
    for (const Step& step : steps) {
        log.clear();
        step.activate ? step.section->Activate() : step.section->Deactivate();
        EXPECT_EQ(LevelSection::ActiveSection(), step.activeAfter);
        EXPECT_EQ(a.Active(), step.activeAfter == &a);
        EXPECT_EQ(log, step.raised);
    }

    // A destroyed active section counts as none: another may take its place.
    Destroy(&b.GetGameObject());
    Frames(1);
    EXPECT_EQ(LevelSection::ActiveSection(), nullptr);
    // Drops whatever B's destruction may have logged, so the next check sees A's activation alone.
    log.clear();
    a.Activate();
    EXPECT_TRUE(a.Active());
    EXPECT_EQ(log, (std::vector<std::string>{"own+ A", "all+ A"}));
    a.Deactivate();
    LevelSection::sSectionActivated().Unsubscribe(on);
    LevelSection::sSectionDeactivated().Unsubscribe(off);
}

TEST_F(LevelSectionTest, ActorsEnterOnceLeaveOnTheFirstColliderAndAreFoundOnAncestors) {
    LevelSection& a = MakeSection("A", Vector3(0.0f), true, 0);
    GameObject& root = GameObject::Create("actor");
    auto& actor = root.AddComponent<RecordingActor>();
    GameObject& left = GameObject::Create("left");
    GameObject& right = GameObject::Create("right");
    left.GetTransform().SetParent(&root.GetTransform());
    right.GetTransform().SetParent(&root.GetTransform());
    auto& leftCollider = left.AddComponent<BoxCollider>();
    auto& rightCollider = right.AddComponent<BoxCollider>();
    // A disabled actor on the same object is no actor.
    auto& sleeper = left.AddComponent<RecordingActor>();
    sleeper.SetEnabled(false);

    // The colliders sit on children while the actor is on the root, so the section has to search
    // upwards. From "left" it must also pass over the disabled actor, which is nearer.
    a.OnTriggerEnter(leftCollider);
    a.OnTriggerEnter(rightCollider);
    EXPECT_EQ(a.CurrentActors(), (std::vector<ILevelActor*>{&actor}));
    // The left collider is still inside here, yet the actor is gone: one exit is enough, with no
    // count kept per collider.
    a.OnTriggerExit(rightCollider);
    EXPECT_TRUE(a.CurrentActors().empty());
    a.OnTriggerExit(leftCollider);  // already gone: no second exit
    EXPECT_EQ(actor.log, (std::vector<std::string>{"enter A", "exit A"}));
    EXPECT_TRUE(sleeper.log.empty());
}

TEST_F(LevelSectionTest, PhysicsReportsActorsMovingThroughTheVolume) {
    LevelSection& a = MakeSection("A", Vector3(0.0f), true, 0, 4.0f);
    GameObject& walker = GameObject::Create("walker");
    walker.GetTransform().SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    auto& actor = walker.AddComponent<RecordingActor>();
    walker.AddComponent<BoxCollider>().SetSize(Vector3(0.5f));
    auto& body = walker.AddComponent<Rigidbody>();
    // A kinematic body is not pulled by gravity, so the walker is only where the test puts it: x
    // 10, then 0, then -10.
    body.SetKinematic(true);
    Frames(5);
    EXPECT_TRUE(actor.log.empty());

    walker.GetTransform().SetPosition(Vector3(0.0f));
    Frames(5);
    EXPECT_EQ(a.CurrentActors(), (std::vector<ILevelActor*>{&actor}));
    walker.GetTransform().SetPosition(Vector3(-10.0f, 0.0f, 0.0f));
    Frames(5);
    EXPECT_TRUE(a.CurrentActors().empty());
    EXPECT_EQ(actor.log, (std::vector<std::string>{"enter A", "exit A"}));
}

TEST_F(LevelSectionTest, ActorsAreActivatedInEntryOrderAndDestroyedOnesAreSkipped) {
    LevelSection& a = MakeSection("A", Vector3(0.0f), true, 0);
    RecordingActor& first = PlaceActor(a, "first");
    // Placed between the other two, so its removal also shows that the survivors keep their order.
    RecordingActor& gone = PlaceActor(a, "gone");
    RecordingActor& last = PlaceActor(a, "last");
    Destroy(&gone.GetGameObject());
    Frames(1);
    a.ActivateActors();
    a.DeactivateActors();
    // Each actor has its own log, so this checks the sequence of calls per actor; the entry order
    // across actors is read from the list below.
    for (RecordingActor* actor : {&first, &last})
        EXPECT_EQ(actor->log, (std::vector<std::string>{"enter A", "activated", "deactivated"}));
    EXPECT_EQ(a.CurrentActors(), (std::vector<ILevelActor*>{&first, &last}));
}

TEST_F(LevelSectionTest, StandPointSetsPositionAndRotation) {
    LevelSection& a = MakeSection("A", Vector3(3.0f, 0.0f, 0.0f), true, 0);
    Transform& stand = *a.PlayerStandPoint();
    // A quarter turn makes a copied rotation distinguishable from the identity.
    stand.SetRotation(Quaternion(glm::radians(Vector3(0.0f, 90.0f, 0.0f))));
    GameObject& thing = GameObject::Create("thing");
    a.SetTransformToStartPoint(thing.GetTransform());
    EXPECT_LT(glm::length(thing.GetTransform().GetPosition() - Vector3(3.0f, 0.0f, -1.0f)), 1e-5f);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_GT(std::abs(glm::dot(thing.GetTransform().GetRotation(), stand.GetRotation())), 1.0f - 1e-5f);
}

TEST_F(LevelSectionTest, AdjustColliderFitsTheContentsInTheUnrotatedFrame) {
    LevelSection& a = MakeSection("A", Vector3(10.0f, 0.0f, 0.0f), true, 0, 1.0f);
    // With the section turned by 45 degrees, a box fitted along world axes would come out larger
    // than the sizes expected below.
    a.GetTransform().SetRotation(Quaternion(glm::radians(Vector3(0.0f, 45.0f, 0.0f))));
    const Quaternion rotation = a.GetTransform().GetRotation();
    GameObject& crate = GameObject::Create("crate");
    crate.GetTransform().SetParent(&a.GetTransform());
    crate.GetTransform().SetLocalPositionAndRotation(Vector3(3.0f, 0.0f, 0.0f), kQuaternionIdentity);
    crate.AddComponent<BoxCollider>().SetSize(Vector3(2.0f));

    a.AdjustCollider(BoundsDetectionMode::Colliders);
    const BoxCollider& box = *a.GetGameObject().GetComponent<BoxCollider>();
    // From the section's origin (x 0 local) to the crate's far side (x 4), 2 high and deep.
    EXPECT_LT(glm::length(box.GetSize() - Vector3(4.0f, 2.0f, 2.0f)), 1e-4f);
    // The midpoint of x 0 and x 4 is 2; the crate is centred on the origin in y and z.
    EXPECT_LT(glm::length(box.GetCenter() - Vector3(2.0f, 0.0f, 0.0f)), 1e-4f);
    // Fitting must leave the section's own rotation as it was.
    EXPECT_GT(std::abs(glm::dot(a.GetTransform().GetRotation(), rotation)), 1.0f - 1e-5f);

    // A mode the section does not know throws, and the size check after it shows that the failed
    // call left the fitted box alone.
    EXPECT_THROW(a.AdjustCollider(static_cast<BoundsDetectionMode>(7)), std::out_of_range);
    EXPECT_LT(glm::length(box.GetSize() - Vector3(4.0f, 2.0f, 2.0f)), 1e-4f);
}

}  // namespace
}  // namespace tether::test
