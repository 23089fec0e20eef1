// Ropes from the pool tied to a robot's bones reach the robot's damage model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/CharacterDismembering.h"
#include "game/characters/CharacterRopeFeedbacks.h"
#include "game/player/AnchorPoint.h"
#include "game/player/RopeSkin.h"
#include "game/player/StaticRopeMesh.h"
#include "tests/game/characters/RopedRobotFixture.h"
#include "tests/game/player/KnotTemplate.h"
#include "tests/support/ContentFolder.h"

namespace tether::test {
namespace {

// Ties pooled ropes between robot bones and fixed posts, then checks what the robot's damage model
// registers, which callbacks it raises and how the rope ends look. A tie made through
// MakeConnection passes from the ConnectionPoint to its BoneComponent and on to the
// DamagableCharacter, which lists the rope and raises RopeConnected; letting go takes the same
// path back. Tests that check callbacks call Listen before the first tie, because earlier events
// are not recorded. Some tests call RegisterRope, UnregisterRope or OnJointBreak by hand to reach
// states that a normal tie does not produce.
class BoneRopes : public RopedRobotFixture {
protected:
    // Records every rope callback of the robot as "connected Head A", with the rope and the end.
    void Listen(DamagableCharacter& health) {
        // Builds one handler per event, with the literal copied in as a pointer. Both handlers
        // append to the same vector, so the order between connects and disconnects is kept as
        // well.
        auto record = [this](const char* what) {
            return [this, what](IRope& rope, BoneComponent& bone, const ConnectedPoint& point) {
                // End A is held by the rope's start segment.
                const char* end = point.connectedSegment.Get() == point.rope->StartSegment() ? " A" : " B";
                calls.push_back(std::string(what) + " " + std::string(HumanBoneName(bone.Bone().boneType())) + end);
                ropes.push_back(&rope);
            };
        };
        health.RopeConnected().Subscribe(record("connected"));
        health.RopeDisconnected().Subscribe(record("disconnected"));
    }
    // Holds one entry per registered end, not per rope, so a rope tied to two bones of the same
    // robot appears twice.
    static std::vector<IRope*> Listed(const DamagableCharacter& health) {
        std::vector<IRope*> out;
        health.EnumerateConnectedRopes(out);
        return out;
    }

    // Filled in step with ropes: entry i of both vectors comes from the same callback.
    std::vector<std::string> calls;
    std::vector<IRope*> ropes;
};

TEST_F(BoneRopes, AHitOnABoneNamesItsComponentAndItsCharacter) {
    Character& robot = SpawnRobot();
    const ConnectionPoint point = BonePoint(robot, HumanBone::LeftLowerArm);
    EXPECT_EQ(point.agent(), &BoneOf(robot, HumanBone::LeftLowerArm));
    EXPECT_EQ(point.character().Get(), &robot);
    EXPECT_TRUE(point.isDynamic());
}

// A rig with bones but no character above it: the bone is still the connection's agent, while the
// lookups for a character and a damagable give null.
TEST_F(BoneRopes, BoneOfARigOutsideAnEnemyTakesRopesButTellsNobody) {
    GameObject* object = nullptr;
    {
        // The template belongs to this folder's assets, so it is instantiated inside the block;
        // after the block only the instance is used.
        ContentFolder content;
        // The rig's single bone has the path "Hips", which must match the name of the template's
        // child below.
        content.Write("Bare.rig.json", R"({"type": "HumanRig", "bones": [{"bone": "Hips", "path": "Hips"}]})");
        content.Write("templates/Bare.json", R"({"type": "Template", "object": {"name": "Bare",
            "components": [{"type": "Animator", "rig": "Bare.rig.json"},
                           {"type": "RigController", "attachBoneComponents": true}],
            "children": [{"name": "Hips", "transform": {"position": [0, 3, 0]},
                          "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]}]}})");
        const Template* bare = content.Assets().Load<Template>("templates/Bare.json");
        ASSERT_NE(bare, nullptr);
        object = Instantiate(*bare);
        ASSERT_NE(object, nullptr);
    }
    // No robot is spawned here, so the test loads the pool itself before TakeRope.
    LoadRopePool();
    Frames(1);
    BoneComponent* hips = nullptr;
    ASSERT_TRUE(object->GetComponent<RigController>()->TryGetBoneComponent(HumanBone::Hips, hips));
    ASSERT_EQ(hips->GetDamagableCharacter(), nullptr);

    Rigidbody& body = *hips->Bone().rigidbody();
    // Built straight from the rigidbody, which shows that the bone component is found from the
    // body alone.
    const ConnectionPoint point = ConnectionPoint::Dynamic(body, body.GetPosition(), kVector3Up);
    EXPECT_EQ(point.agent(), hips);
    EXPECT_EQ(point.character().Get(), nullptr);
    Rope& rope = TakeRope();
    rope.MakeConnection(point, Post(Vector3(0.0f, 3.0f, 4.0f)), true);
    // The end still looks like a rope on a bone, and nothing reaches a character.
    EXPECT_FLOAT_EQ(rope.PointA().Width, 0.25f);
    EXPECT_EQ(hips->GetDamagable(), nullptr);
    rope.DestroyConnection();
}

TEST_F(BoneRopes, RopeTiedToABoneIsRegisteredUntilItsConnectionGoes) {
    Character& robot = SpawnRobot();
    DamagableCharacter& health = HealthOf(robot);
    Listen(health);
    // Tie puts the bone at end A, which is why the recorded calls end in " A" and the checks below
    // read PointA.
    const auto connection = Tie(robot, HumanBone::Head);
    Rope& rope = *connection->pointA().rope;

    EXPECT_EQ(calls, (std::vector<std::string>{"connected Head A"}));
    EXPECT_EQ(ropes, (std::vector<IRope*>{&rope}));
    EXPECT_TRUE(health.IsRopeConnectedToBone(HumanBone::Head));
    EXPECT_FALSE(health.IsRopeConnectedToBone(HumanBone::Chest));
    EXPECT_EQ(Listed(health), (std::vector<IRope*>{&rope}));
    // The bone's look: a thin end sunk into the bone, no anchor model.
    EXPECT_FLOAT_EQ(rope.PointA().Width, 0.25f);
    EXPECT_FLOAT_EQ(rope.PointA().ConnectionDepth, 0.0f);
    EXPECT_FALSE(connection->pointA().connectedAnchor->GetModel()->GetGameObject().IsActiveSelf());

    // The callback has to arrive during this call: no frame runs before the next check.
    rope.DestroyConnection();
    EXPECT_EQ(calls, (std::vector<std::string>{"connected Head A", "disconnected Head A"}));
    EXPECT_FALSE(health.IsRopeConnectedToBone(HumanBone::Head));
    EXPECT_TRUE(Listed(health).empty());
}

// Each end is registered separately. The connect and the disconnect both report end A before end
// B, and the expected vectors depend on that order.
TEST_F(BoneRopes, RopeBetweenTwoBonesIsListedOncePerBone) {
    Character& robot = SpawnRobot();
    DamagableCharacter& health = HealthOf(robot);
    Listen(health);
    Rope& rope = TakeRope();
    const auto connection =
        rope.MakeConnection(BonePoint(robot, HumanBone::Head), BonePoint(robot, HumanBone::Chest), true);
    EXPECT_EQ(calls, (std::vector<std::string>{"connected Head A", "connected Chest B"}));
    EXPECT_EQ(Listed(health), (std::vector<IRope*>{&rope, &rope}));

    // A second report of an end already registered changes nothing.
    BoneComponent& head = BoneOf(robot, HumanBone::Head);
    // Repeats the report that MakeConnection already made for end A, with the same rope and point,
    // so the counts must stay at two.
    head.RegisterRope(rope, *connection, connection->pointA());
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(Listed(health).size(), 2u);
    // An unregister for a rope the bone never had changes nothing either.
    Rope& other = TakeRope();
    // The connection and point are those of the registered rope; the rope alone differs, and that
    // is enough for the call to be ignored.
    head.UnregisterRope(other, *connection, connection->pointA());
    EXPECT_EQ(calls.size(), 2u);

    // Returning to the pool must also let go of both bones, or a reused rope would still be listed
    // on this robot.
    rope.DestroyConnectionAndReturnToPool();
    EXPECT_EQ(calls, (std::vector<std::string>{"connected Head A", "connected Chest B", "disconnected Head A",
                                               "disconnected Chest B"}));
    EXPECT_TRUE(Listed(health).empty());
}

TEST_F(BoneRopes, RegistryRefusesRopesWithoutABone) {
    Character& robot = SpawnRobot();
    DamagableCharacter& health = HealthOf(robot);
    const auto connection = Tie(robot, HumanBone::Chest);
    Rope& rope = *connection->pointA().rope;
    // The null bone is refused by an exception, and the tie made above stays listed, so a refused
    // call leaves the registry as it was.
    EXPECT_THROW(health.RegisterRope(rope, nullptr, connection->pointA()), std::invalid_argument);
    EXPECT_THROW(health.UnregisterRope(rope, nullptr, connection->pointA()), std::invalid_argument);
    EXPECT_EQ(Listed(health).size(), 1u);
}

TEST_F(BoneRopes, BrokenOffBoneForgetsItsRopesAndTakesNoNewOnesOrDamage) {
    Character& robot = SpawnRobot();
    DamagableCharacter& health = HealthOf(robot);
    Listen(health);
    BoneComponent& arm = BoneOf(robot, HumanBone::LeftLowerArm);
    const auto before = Tie(robot, HumanBone::LeftLowerArm);
    ASSERT_EQ(Listed(health).size(), 1u);
    // The arm leads to the character before the break, so the null after it is a change and not
    // the starting state.
    ASSERT_EQ(arm.GetDamagable(), &health);

    // Called directly, so the test needs no physics load to tear the joint.
    arm.OnJointBreak(1000.0f);
    // Silently: the rope still holds the limb, but the character no longer counts it.
    EXPECT_TRUE(Listed(health).empty());
    EXPECT_FALSE(health.IsRopeConnectedToBone(HumanBone::LeftLowerArm));
    EXPECT_EQ(calls, (std::vector<std::string>{"connected LeftLowerArm A"}));

    Rope& later = TakeRope();
    Rigidbody& body = *arm.Bone().rigidbody();
    const ConnectionPoint onArm = ConnectionPoint::Dynamic(body, body.GetPosition(), kVector3Up);
    // A new tie to the loose arm succeeds as a rope connection but adds neither a listing nor a
    // callback.
    later.MakeConnection(onArm, Post(Vector3(3.0f, 1.0f, 0.0f)), true);
    EXPECT_TRUE(Listed(health).empty());
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(arm.GetDamagable(), nullptr);
    // The first rope was still tied. Its release stays silent too, so a listener can see
    // "connected" without a matching "disconnected" when a limb breaks off in between.
    before->pointA().rope->DestroyConnection();
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(BoneRopes, RopeDestroyedWithoutLettingGoReadsAsGone) {
    Character& robot = SpawnRobot();
    robot.AddNewModule<CharacterDismembering>();
    DamagableCharacter& health = HealthOf(robot);
    // Registered on the head by hand: the rope's own ends are on two posts, so destroying it
    // tells the head nothing.
    Rope& rope = TakeRope();
    const auto connection =
        rope.MakeConnection(Post(Vector3(-2.0f, 1.0f, 6.0f)), Post(Vector3(2.0f, 1.0f, 6.0f)), true);
    health.RegisterRope(rope, &BoneOf(robot, HumanBone::Head), connection->pointA());
    ASSERT_TRUE(health.IsRopeConnectedToBone(HumanBone::Head));

    // Destroys the object without DestroyConnection or UnregisterRope, so the entry has to drop
    // out because the rope itself is gone.
    Engine::Current().Destroy(rope.GetGameObject());
    Frames(3);  // the dismembering module counts the finished ropes every step
    EXPECT_TRUE(Listed(health).empty());
    EXPECT_FALSE(health.IsRopeConnectedToBone(HumanBone::Head));
}

TEST_F(BoneRopes, RopeEndsOnBonesAreDecoratedSizedByBone) {
    Template knot;
    AuthorKnot(knot, "knot");
    Character& robot = SpawnRobot();
    auto& feedbacks = *robot.Modules().Get<CharacterRopeFeedbacks>();  // the shipped robot's own
    feedbacks.SetAnchorModel(&knot);
    // 0.5 is the scale for bones without an entry of their own; the head's entry replaces it with
    // 2.0.
    feedbacks.SetAnchorScales(CharacterRopeFeedbacks::AnchorPointsConfig(0.5f, {{{HumanBone::Head}, 2.0f}}));

    struct Case {
        const char* what;
        HumanBone bone;
        bool spawn;
        bool skinAllows;
        float scale;  // 0: no decoration
    };
    // The head finds its own entry and gives 2.0, while the chest falls back to 0.5. The last two
    // rows each turn off one of the two switches, and either one alone prevents the decoration.
    for (const Case& c : {Case{"head", HumanBone::Head, true, true, 2.0f},
                          Case{"chest", HumanBone::Chest, true, true, 0.5f},
                          Case{"switched off", HumanBone::Chest, false, true, 0.0f},
                          Case{"skin without static meshes", HumanBone::Chest, true, false, 0.0f}}) {
        SCOPED_TRACE(c.what);
        feedbacks.SetSpawnRopeAnchorPoint(c.spawn);
        Rope& rope = TakeRope();
        // Each rope gets its own copy of the skin, so changing the flag does not reach the skin
        // shared by other ropes. The copy is set before MakeConnection, since the decoration is
        // made when the rope connects.
        RopeSkin& skin = Instantiate(*rope.GetCurrentSkin());
        skin.SetSpawnStaticMeshes(c.skinAllows);
        rope.SetCurrentSkin(&skin);
        const auto connection = rope.MakeConnection(BonePoint(robot, c.bone), Post(Vector3(0.0f, 1.0f, 6.0f)), true);

        std::vector<StaticRopeMesh*> onBone, onPost;
        connection->pointA().connectedAnchor->GetGameObject().GetComponentsInChildren(onBone, true);
        connection->pointB().connectedAnchor->GetGameObject().GetComponentsInChildren(onPost, true);
        // The post's end stays bare in every row, including those where the bone's end is
        // decorated.
        EXPECT_TRUE(onPost.empty());
        if (c.scale == 0.0f) {
            EXPECT_TRUE(onBone.empty());
            continue;
        }
        ASSERT_EQ(onBone.size(), 1u);
        EXPECT_EQ(onBone[0]->GetTransform().GetLocalScale(), Vector3(c.scale));
        // The material comes from the rope's skin and not from the knot template, so the
        // decoration matches its rope.
        EXPECT_EQ(onBone[0]->GetRenderer()->GetSharedMaterial(), skin.StaticMeshesMaterial());
    }
}

}  // namespace
}  // namespace tether::test
