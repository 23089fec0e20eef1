// The shipped robot kinds in a real level, booted headless as the game boots: one arena section
// holding the shipped player and one robot 8 m in front of it. The robot walks, strikes and is
// hurt only through its shipped modules; the test only starts the level and watches.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/scene/Boot.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "game/characters/ActiveRagdoll.h"
#include "game/characters/BoneComponent.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterCombat.h"
#include "game/characters/CharacterFollower.h"
#include "game/characters/CharacterKinematicRagdoll.h"
#include "game/characters/DamagableCharacter.h"
#include "game/characters/RigController.h"
#include "game/level/SectionsManager.h"
#include "game/player/Gun.h"
#include "game/player/Player.h"
#include "game/player/PlayerWeaponController.h"
#include "mvvm/DataModel.h"
#include "mvvm/DataModelEvent.h"
#include "scenes/WorldGraphManager.h"
#include "tests/game/level/LevelPlayContent.h"
#include "tests/scenes/LevelContent.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

constexpr const char* kLevel = "scenes/TestLevel1.json";

// The arena is centred at (0, 3, 4); the player stands at (0, 0, -1) facing +z and the robot at
// (0, 0, 7) facing it. `extra` adds objects beside the arena.
std::string RobotLevel(const std::string& robotTemplate, const std::string& extra = "") {
    return R"({"objects": [{"name": "RobotLevel", "children": [
        {"name": "Arena", "transform": {"position": [0, 3, 4]},
         "components": [{"type": "BoxCollider", "size": [16, 6, 16]},
                        {"type": "LevelSection", "startSection": true, "playerStandPoint": {"ref": "stand"}}],
         "children": [
            {"name": "Stand", "id": "stand", "transform": {"position": [0, -3, -5]}},
            {"template": ")" +
           robotTemplate + R"(", "name": "Enemy", "transform": {"position": [0, -3, 3], "rotation": [0, 180, 0]}}]},
        )" + extra +
           R"({"template": "templates/Player.json", "name": "Player"},
        {"name": "Sections", "components": [{"type": "SectionsManager", "levelStartEvent": {"guid": ")" +
           kLevelStartGuid + R"("}}]}]}]})";
}

// A saw across the robot's path, 3 m in front of it; its blades deal 35 damage every quarter
// second to whatever stands in them.
constexpr const char* kSaw = R"({"name": "Saw", "transform": {"position": [0, 0.7, 4]}, "components": [{"type": "Saw"}],
    "children": [{"name": "Blades", "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [1.6, 1.4, 0.4]},
        {"type": "DamageDealer", "damage": 35, "damageInterval": 0.25, "useTrigger": true}]}]},
    )";

class RobotLevelTest : public EngineTest {
protected:
    void SetUp() override {
        CopyShippedContentForLevelPlay(content);
    }

    // Boots the game into `level` and runs until it has loaded and its first physics steps are
    // done; the level is not started yet.
    void BootLevel(const std::string& level) {
        content.Write(kLevel, level);
        auto* model = content.Assets().Load<DataModel>("models/LevelPlay.json");
        ASSERT_NE(model, nullptr);
        levelStart = dynamic_cast<DataModelEvent<>*>(model->MemberAt(0));
        ASSERT_NE(levelStart, nullptr);
        ASSERT_NE(Boot(), nullptr);
        for (int i = 0; i < 300 && !(WorldGraphManager::Level().Loaded() && !WorldGraphManager::IsLoading()); ++i) Frames(1);
        ASSERT_TRUE(WorldGraphManager::Level().Loaded());
        Frames(3);
        GameObject* enemy = GameObject::Find("Enemy");
        GameObject* sections = GameObject::Find("Sections");
        ASSERT_TRUE(enemy && sections && Player::Instance());
        robot = enemy->GetComponent<Character>();
        manager = sections->GetComponent<SectionsManager>();
        player = Player::Instance();
        ASSERT_TRUE(robot && manager);
    }

    template <typename T>
    T& ModuleOf() const {
        T* module = robot->Modules().Get<T>();
        EXPECT_NE(module, nullptr) << T::StaticType().Name();
        return *module;
    }
    // An authored field of a module.
    template <typename V, typename M>
    static V& FieldOf(M& module, const char* name) {
        const FieldInfo* field = M::StaticType().FindField(name);
        EXPECT_NE(field, nullptr) << name;
        return *field->Get<V>(static_cast<void*>(&module));
    }
    template <typename V>
    V& CombatField(const char* name) const { return FieldOf<V>(ModuleOf<CharacterCombat>(), name); }
    float AttackRadius() const { return CombatField<float>("attackRadius"); }
    // The robot's ground distance to the player's stand point.
    float GroundDistanceToPlayer() const {
        Vector3 d = player->GetTransform().GetPosition() - robot->Ragdoll()->PhysicsRig()->Hips().transform()->GetPosition();
        d.y = 0.0f;
        return glm::length(d);
    }
    // Runs frames until `done` holds, at most `seconds`; answers whether it held.
    template <typename Done>
    bool RunUntil(float seconds, Done done) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }

    ContentFolder content;
    const LogCapture errors{LogLevel::Error};
    DataModelEvent<>* levelStart = nullptr;
    Character* robot = nullptr;
    SectionsManager* manager = nullptr;
    Player* player = nullptr;
};

class RobotKindTest : public RobotLevelTest, public ::testing::WithParamInterface<const char*> {};

// The robot walks the 8 m kinematically, strikes when it is within its attack radius, and the
// attack's animation event kills the player: the sections manager fails the level.
TEST_P(RobotKindTest, WalksToThePlayerAndKillsItWithItsAttack) {
    BootLevel(RobotLevel(GetParam()));
    int failed = 0;
    const ScopedSubscription failure = SectionsManager::LevelFailed().SubscribeScoped([&] { ++failed; });
    const float start = GroundDistanceToPlayer();
    EXPECT_NEAR(start, 8.0f, 0.1f);
    levelStart->Invoke();

    auto& walker = ModuleOf<CharacterKinematicRagdoll>();
    auto& follower = ModuleOf<CharacterFollower>();
    EXPECT_TRUE(walker.KinematicEnabled());
    EXPECT_TRUE(walker.IsMoving());
    ASSERT_EQ(follower.Target(), &player->GetTransform());

    // Half way there it is still walking on its own, upright and unhurt.
    ASSERT_TRUE(RunUntil(12.0f, [&] { return GroundDistanceToPlayer() < start / 2.0f; })) << GroundDistanceToPlayer();
    EXPECT_FALSE(player->Dead());
    EXPECT_TRUE(walker.KinematicEnabled());

    ASSERT_TRUE(RunUntil(12.0f, [&] { return player->Dead(); })) << "stopped at " << follower.DistanceToTarget() << " m";
    EXPECT_EQ(player->Killer(), robot->Modules().Get<DamagableCharacter>()) << "killed by the robot's own strike";
    EXPECT_LE(follower.DistanceToTarget(), AttackRadius());
    EXPECT_TRUE(manager->PlayerDead());
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(robot->Modules().Get<DamagableCharacter>()->Dead());
    EXPECT_TRUE(errors.Empty()) << errors.All();
}

// With its attacks off the robot walks into the player and stays pressed against its collider:
// the distance its follower reports there is within its attack radius, so its strikes reach.
TEST_P(RobotKindTest, PressedAgainstThePlayerItStandsWithinItsAttackRadius) {
    BootLevel(RobotLevel(GetParam()));
    CombatField<bool>("attackCloseToTarget") = false;
    levelStart->Invoke();
    auto& follower = ModuleOf<CharacterFollower>();
    ASSERT_TRUE(RunUntil(14.0f, [&] { return follower.DistanceToTarget() < 1.0f; })) << follower.DistanceToTarget();
    Frames(120);
    const float pressed = follower.DistanceToTarget();
    Frames(60);
    EXPECT_NEAR(follower.DistanceToTarget(), pressed, 0.02f) << "it stands at the player";
    EXPECT_LT(pressed, AttackRadius());
    EXPECT_GT(pressed, 0.4f) << "the player's collider holds it off";
    EXPECT_FALSE(player->Dead());
    EXPECT_TRUE(ModuleOf<CharacterKinematicRagdoll>().KinematicEnabled()) << "pressing against the player hurts nobody";
    EXPECT_TRUE(errors.Empty()) << errors.All();
}

INSTANTIATE_TEST_SUITE_P(ShippedKinds, RobotKindTest,
                         ::testing::Values("templates/Robot.json", "templates/RobotHeavy.json", "templates/RobotArmed.json"),
                         [](const ::testing::TestParamInfo<const char*>& kind) {
                             const std::string path = kind.param;
                             return path.substr(path.find('/') + 1, path.find('.') - path.find('/') - 1);
                         });

// The gun's shot at a walking robot: a sphere cast with the shipped player's radius, range and
// mask, from the player's eye at the robot's chest, passes the walking capsule round the robot
// and meets a bone of its physics rig; the rope tied there turns the walker into its ragdoll.
// The robot instance keeps the layer its template gives it.
TEST_P(RobotKindTest, TheGunsShotAtAWalkingRobotTiesToABone) {
    BootLevel(RobotLevel(GetParam()));
    levelStart->Invoke();
    auto& walker = ModuleOf<CharacterKinematicRagdoll>();
    ASSERT_TRUE(RunUntil(2.0f, [&] { return GroundDistanceToPlayer() < 7.0f; })) << "it does not walk";
    ASSERT_TRUE(walker.KinematicEnabled());
    ASSERT_TRUE(robot->GetGameObject().GetComponent<CapsuleCollider>()->IsEnabled()) << "the walking capsule is up";

    auto* weapon = player->Owner()->Modules().Get<PlayerWeaponController>();
    ASSERT_NE(weapon, nullptr);
    BoneComponent* chest = nullptr;
    ASSERT_TRUE(robot->Ragdoll()->PhysicsRig()->TryGetBoneComponent(HumanBone::Chest, chest));
    const Vector3 eye = player->GetTransform().GetPosition() + Vector3(0.0f, 1.6f, 0.0f);
    const Vector3 aim = chest->GetTransform().TransformPoint(Vector3(0.0f, 0.16f, 0.0f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(Ray(eye, aim - eye), FieldOf<float>(*weapon, "spherecastRadius"), hit,
                                    FieldOf<float>(*weapon, "maxRayLength"), FieldOf<std::uint32_t>(*weapon, "mask"),
                                    QueryTriggerInteraction::Ignore));
    auto* bone = hit.collider->GetGameObject().GetComponent<BoneComponent>();
    ASSERT_NE(bone, nullptr) << "hit '" << hit.collider->GetGameObject().GetName() << "', not a bone";
    EXPECT_EQ(bone->GetRigController(), robot->Ragdoll()->PhysicsRig());

    ASSERT_NE(weapon->GetGun()->MakeConnection(hit), nullptr);
    Frames(1);
    EXPECT_FALSE(walker.KinematicEnabled()) << "the rope on a bone makes it a ragdoll";
    EXPECT_TRUE(robot->Ragdoll()->PhysicsEnabled());
    EXPECT_TRUE(errors.Empty()) << errors.All();
}

// Walking into a saw's blades: the first cut turns the walker into a full ragdoll, the next ones
// take its health, and it dies there without reaching the player.
TEST_F(RobotLevelTest, RobotWalkingIntoASawTurnsIntoARagdollAndDies) {
    BootLevel(RobotLevel("templates/Robot.json", kSaw));
    levelStart->Invoke();
    auto& walker = ModuleOf<CharacterKinematicRagdoll>();
    auto& health = ModuleOf<DamagableCharacter>();

    ASSERT_TRUE(RunUntil(8.0f, [&] { return health.CurrentHealth() < health.MaxHealth(); })) << "never reached the saw";
    EXPECT_FALSE(walker.KinematicEnabled()) << "the first cut makes it a ragdoll";
    EXPECT_TRUE(robot->Ragdoll()->PhysicsEnabled());
    EXPECT_FALSE(health.Dead());

    ASSERT_TRUE(RunUntil(4.0f, [&] { return health.Dead(); })) << "health left: " << health.CurrentHealth();
    EXPECT_FLOAT_EQ(health.CurrentHealth(), 0.0f);
    EXPECT_FALSE(player->Dead());
    EXPECT_TRUE(errors.Empty()) << errors.All();
}

}  // namespace
}  // namespace tether::test
