// Combat: the hands and their weapons, the swings within the radius, and the hit at the swing's
// animation event.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/AnimationEvent.h"
#include "engine/animation/AnimationEventReceivers.h"
#include "engine/animation/AnimationHash.h"
#include "engine/animation/Animator.h"
#include "engine/math/Rotation.h"
#include "engine/physics/Physics.h"
#include "game/characters/Weapon.h"
#include "game/player/Player.h"
#include "game/roles/WeaponHolder.h"
#include "tests/game/characters/EnemyFixture.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

using HandType = CharacterCombat::HandType;

// Records every damage it is offered and takes it.
class Victim final : public Component, public IDamagable {
    TETHER_TYPE_INLINE(Victim, Component)

public:
    // The victim is its own provider, so code that asks an object's providers for damagables finds
    // it directly.
    IDamagable* GetDamagable() override { return this; }
    Vector3 GetDamagablePosition() const override { return GetTransform().GetPosition(); }
    // Records before answering, so the size of taken counts the hits offered. It reports success
    // each time and does not die, which lets one victim serve several hits.
    DamageResult TakeDamage(const Damage& damage) override {
        taken.push_back(damage);
        return DamageResult::Success(damage, true, *this);
    }
    std::vector<Damage> taken;
};

// A collider's provider standing for a damagable elsewhere.
class Provider final : public Component, public IDamagableProvider {
    TETHER_TYPE_INLINE(Provider, Component)

public:
    IDamagable* GetDamagable() override { return behind; }
    // Not owned, and null until a test points it at a victim on another object.
    IDamagable* behind = nullptr;
};

// Spawns enemies with authored hand settings and watches their swings through the animator. Hits
// are mostly tested by dispatching the clip's event by hand, which separates the rules of the hit
// from the timing of the swing.
class Combat : public EnemyFixture {
protected:
    static Animator& AnimatorOf(Character& robot) { return *RagdollOf(robot).AnimationRig()->GetAnimator(); }
    // Looks at the next state too: while the animator blends into a swing, the current state is
    // still the old one.
    static bool Swinging(Animator& animator, const char* state) {
        return animator.GetCurrentStateInfo().IsName(state) || animator.GetNextStateInfo().IsName(state);
    }
    // The hash is derived from the name so the two fields agree. The event goes to the animator's
    // object, where the receiver sits, and not to the robot's root.
    static void FireAttackEvent(Character& robot) {
        AnimationEvent event;
        event.function = "OnAttack";
        event.functionHash = AnimationHash(event.function);
        AnimationEventReceivers::Dispatch(AnimatorOf(robot).GetGameObject(), event);
    }
    // Sets which bare hands may strike. The radius of 1.2 is what the tests' distances are chosen
    // around: a target at 1.0 is within reach, one at 3.0 is not.
    static nlohmann::json Hands(bool left, bool right) {
        return {{"attackCloseToTarget", true},
                {"attackRadius", 1.2},
                {"leftHandConfig", {{"attackWithoutWeapon", left}}},
                {"rightHandConfig", {{"attackWithoutWeapon", right}}}};
    }
    // Makes an object with a transform and no damagable; tests that need a hit to land add their
    // own victim.
    Transform& MakeTarget(const Vector3& at) {
        GameObject& target = GameObject::Create("Target");
        target.GetTransform().SetPosition(at);
        return target.GetTransform();
    }
    // A blade authored off its origin, turned and scaled.
    void SetUp() override {
        EnemyFixture::SetUp();
        weapon.SetObject(nlohmann::json::parse(R"({"name": "Blade",
            "transform": {"position": [1, 2, 3], "rotation": [0, 90, 30], "scale": [2, 2, 2]},
            "components": [{"type": "Weapon"}, {"type": "BoxCollider", "size": [0.1, 0.6, 0.02]}]})"));
    }
    // Its pose is deliberately not neutral, so a zero position, identity rotation and unit scale
    // after SpawnWeapon can only come from a reset.
    Template weapon;
};

TEST_F(Combat, TypeToHandNamesItsArgument) {
    Character& robot = SpawnEnemy();
    CharacterCombat& combat = CombatOf(robot);
    EXPECT_EQ(&combat.TypeToHand(HandType::Left), &combat.LeftHand());
    EXPECT_EQ(&combat.TypeToHand(HandType::Right), &combat.RightHand());
    EXPECT_EQ(combat.LeftHand().handType, HandType::Left);
    EXPECT_EQ(combat.RightHand().handType, HandType::Right);
    const auto hands = combat.EnumerateHands();
    // The order is left, then right, and the checks compare by address: these are the combat
    // module's own hands, not copies.
    EXPECT_EQ(hands[0], &combat.LeftHand());
    EXPECT_EQ(hands[1], &combat.RightHand());
    try {
        // Casts a value that is neither Left nor Right. The call must throw std::out_of_range with
        // "type" in its message; returning normally reaches the failure on the next line.
        combat.TypeToHand(static_cast<HandType>(2));
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("type"), std::string::npos) << e.what();
    }
}

// Follows one weapon from the mounting point through spawning to removal, including a second
// removal from an empty hand.
TEST_F(Combat, HandsHoldWeaponsAtTheirMountingPoints) {
    Character& robot = SpawnEnemy();
    CharacterCombat& combat = CombatOf(robot);
    // Without a holder the hand bone itself holds the weapon.
    for (const auto& [hand, bone] : {std::pair{&combat.LeftHand(), HumanBone::LeftHand},
                                     std::pair{&combat.RightHand(), HumanBone::RightHand}}) {
        const Bone* handBone = nullptr;
        ASSERT_TRUE(PhysicsRigOf(robot).TryGetBone(bone, handBone));
        EXPECT_EQ(hand->weaponMountingPoint.Get(), handBone->transform()) << HumanBoneName(bone);
    }
    CharacterCombat::Hand& hand = combat.RightHand();
    // Parents the new object to the hand's mounting point and replaces the authored local pose
    // with a neutral one.
    combat.SpawnWeapon(weapon, hand);
    ASSERT_TRUE(hand.weapon);
    Transform& held = hand.weapon->GetTransform();
    EXPECT_EQ(held.GetParent(), hand.weaponMountingPoint.Get());
    EXPECT_NE(hand.weapon->GetComponent<Weapon>(), nullptr);
    EXPECT_EQ(held.GetLocalPosition(), kVector3Zero);
    EXPECT_EQ(held.GetLocalRotation(), kQuaternionIdentity);
    EXPECT_EQ(held.GetLocalScale(), kVector3One);
    // It cuts the world, never its own body.
    const Collider& blade = *hand.weapon->GetComponent<Collider>();
    // The ignored pairs are checked on a body part and on the robot's own collider; the wall below
    // shows that other objects are still hit.
    EXPECT_TRUE(Physics::GetIgnoreCollision(blade, *BoneOf(robot, HumanBone::Chest).GetGameObject().GetComponent<Collider>()));
    EXPECT_TRUE(Physics::GetIgnoreCollision(blade, *robot.GetGameObject().GetComponent<Collider>())) << "walking collider";
    GameObject& wall = GameObject::Create("Wall");
    EXPECT_FALSE(Physics::GetIgnoreCollision(blade, wall.AddComponent<BoxCollider>()));

    // Kept because RemoveWeapon clears hand.weapon. It is read before the next frame runs, while
    // the object is marked for destruction but still exists.
    GameObject* spawned = hand.weapon.Get();
    combat.RemoveWeapon(hand);
    EXPECT_FALSE(hand.weapon);
    EXPECT_TRUE(spawned->IsDestroying());
    Frames(1);
    combat.RemoveWeapon(hand);  // nothing left to remove
    EXPECT_FALSE(hand.weapon);
}

TEST_F(Combat, DefaultWeaponsAreSpawnedIntoTheirHandsAtStart) {
    // The shipped content with a blade beside it.
    ContentFolder content;
    // Links each top-level entry of the shipped content into the temporary folder, so the enemy
    // and its assets load as usual while the blade is written beside them.
    for (const auto& entry : std::filesystem::directory_iterator(Application::ContentPath()))
        std::filesystem::create_directory_symlink(entry.path(), content.Root() / entry.path().filename());
    content.Write("weapons/Blade.json", R"({"type": "Template", "object": {"name": "Blade",
        "transform": {"position": [0, -0.3, 0], "scale": [0.5, 0.5, 0.5]}, "components": [{"type": "Weapon"}]}})");
    LoadRopePool();

    EnemyAuthoring authoring;
    authoring.holderInLeftHand = true;
    // Both hands name the same blade and differ in the enabled flag, so the empty right hand is
    // due to the flag and not to a missing path.
    authoring.combat = {{"attackCloseToTarget", true},
                        {"leftHandConfig", {{"defaultWeapon", {{"enabled", true}, {"value", "weapons/Blade.json"}}}}},
                        {"rightHandConfig", {{"defaultWeapon", {{"enabled", false}, {"value", "weapons/Blade.json"}}}}}};
    // Starts before the spawn, so warnings from loading and starting the default weapon are caught
    // too.
    const LogCapture log(LogLevel::Warning);
    Character& robot = SpawnEnemy({0.0f, 0.0f, 0.0f}, authoring);
    EXPECT_TRUE(log.Empty()) << log.All();
    CharacterCombat& combat = CombatOf(robot);

    // The holder inside the left hand holds its blade, at the holder's origin.
    Transform* holder = combat.LeftHand().weaponMountingPoint.Get();
    ASSERT_NE(holder, nullptr);
    EXPECT_NE(holder->GetGameObject().GetComponent<WeaponHolder>(), nullptr);
    ASSERT_TRUE(combat.LeftHand().weapon);
    EXPECT_EQ(combat.LeftHand().weapon->GetTransform().GetParent(), holder);
    // The blade was authored at y -0.3 with scale 0.5; both are dropped in favour of the holder's
    // pose.
    EXPECT_EQ(combat.LeftHand().weapon->GetTransform().GetLocalPosition(), kVector3Zero);
    EXPECT_EQ(combat.LeftHand().weapon->GetTransform().GetLocalScale(), kVector3One);
    // A default weapon switched off is not spawned.
    EXPECT_FALSE(combat.RightHand().weapon);
}

// Each row spawns a fresh enemy, shows that it stays still with the target at 3.0, then moves the
// target to 1.0 and looks for the expected swing.
TEST_F(Combat, WithinTheRadiusTheAllowedHandsSwingRightLast) {
    struct Case {
        const char* name;
        bool left, right, armed;
        const char* state;  // the swing that plays, or null
    };
    // The first two flags allow bare-handed strikes; armed puts a blade in the left hand. In the
    // last row no bare hand may strike, so the left swing comes from the weapon alone. With both
    // hands allowed the right one is handled last and its swing is what plays.
    const Case cases[] = {
        {"no hand may strike", false, false, false, nullptr},
        {"left bare hand", true, false, false, "AttackLeft"},
        {"right bare hand", false, true, false, "AttackRight"},
        {"both: right comes last", true, true, false, "AttackRight"},
        {"a weapon in the left hand", false, false, true, "AttackLeft"},
    };
    for (const Case& c : cases) {
        EnemyAuthoring authoring;
        authoring.combat = Hands(c.left, c.right);
        Character& robot = SpawnEnemy({0.0f, 0.0f, 0.0f}, authoring);
        CharacterCombat& combat = CombatOf(robot);
        if (c.armed) combat.SpawnWeapon(weapon, combat.LeftHand());
        Transform& target = MakeTarget({0.0f, 0.0f, 3.0f});
        FollowerOf(robot).SetTarget(&target);
        Frames(5);
        Animator& animator = AnimatorOf(robot);
        EXPECT_FALSE(Swinging(animator, "AttackLeft") || Swinging(animator, "AttackRight")) << c.name << ": far";

        target.SetPosition({0.0f, 0.0f, 1.0f});
        Frames(3);
        if (c.state) {
            EXPECT_TRUE(Swinging(animator, c.state)) << c.name;
            // LeftArm picks the side of the swing: true for AttackLeft, false for AttackRight. In
            // the row with both hands it must therefore end up false.
            EXPECT_EQ(animator.GetBool("LeftArm"), std::string(c.state) == "AttackLeft") << c.name;
        } else {
            EXPECT_FALSE(Swinging(animator, "AttackLeft") || Swinging(animator, "AttackRight")) << c.name;
            EXPECT_FALSE(animator.GetBool("Attack")) << c.name;
        }
        // Removes this row's enemy and target and runs a frame, so that neither is left in the
        // scene for the next row.
        engine->Destroy(robot.GetGameObject());
        engine->Destroy(target.GetGameObject());
        Frames(1);
    }
}

TEST_F(Combat, WithoutTargetNoSwingStarts) {
    EnemyAuthoring authoring;
    // Both hands may strike, so the missing target is what holds the swing back: its distance is
    // infinite and lies outside any finite radius.
    authoring.combat = Hands(true, true);
    Character& robot = SpawnEnemy({0.0f, 0.0f, 0.0f}, authoring);
    Frames(10);
    EXPECT_EQ(FollowerOf(robot).DistanceToTarget(), std::numeric_limits<float>::infinity());
    EXPECT_FALSE(AnimatorOf(robot).GetBool("Attack"));
    EXPECT_TRUE(AnimatorOf(robot).GetCurrentStateInfo().IsName("Idle"));
}

// The hit: every damagable behind the target object's providers takes an infinite hit from the
// enemy, at the enemy's position, only within the radius and while the enemy lives.
TEST_F(Combat, AttackEventKillsTheTargetsDamagablesWhileTheEnemyLives) {
    Character& robot = SpawnEnemy();
    DamagableCharacter& enemy = HealthOf(robot);
    Transform& target = MakeTarget({0.0f, 0.0f, 1.0f});
    // Three victims cover the cases: one on the target itself, one reached through a provider on
    // the target, and one on a child, which must be left out.
    Victim& onTarget = target.GetGameObject().AddComponent<Victim>();
    Victim& elsewhere = GameObject::Create("Elsewhere").AddComponent<Victim>();
    target.GetGameObject().AddComponent<Provider>().behind = &elsewhere;
    Victim& child = GameObject::Create("Child").AddComponent<Victim>();
    child.GetTransform().SetParent(&target, false);
    FollowerOf(robot).SetTarget(&target);
    Frames(1);
    // The receiver the clips' event reaches sits on the animated object, under its authored name.
    EXPECT_NE(AnimatorOf(robot).GetGameObject().GetComponent<CharacterCombat::AnimationEventsReceiver>(), nullptr);
    EXPECT_EQ(TypeRegistry::Find("CharacterCombat.AnimationEventsReceiver"),
              &CharacterCombat::AnimationEventsReceiver::StaticType());

    FireAttackEvent(robot);
    ASSERT_EQ(onTarget.taken.size(), 1u);
    ASSERT_EQ(elsewhere.taken.size(), 1u);
    EXPECT_TRUE(child.taken.empty()) << "only the target's own object is asked";
    const Damage& hit = onTarget.taken[0];
    // std::isinf also accepts negative infinity, hence the separate check of the sign.
    EXPECT_TRUE(std::isinf(hit.amount) && hit.amount > 0.0f);
    EXPECT_TRUE(hit.baypassInvulnerabilityDelay);
    EXPECT_EQ(hit.dealer, &enemy);
    EXPECT_EQ(hit.position, enemy.GetDamagablePosition());

    // Out of reach at the hit moment: no damage.
    target.SetPosition({0.0f, 0.0f, 3.0f});
    Frames(1);
    FireAttackEvent(robot);
    EXPECT_EQ(onTarget.taken.size(), 1u);

    // Dead by the hit moment: no damage.
    target.SetPosition({0.0f, 0.0f, 1.0f});
    Frames(1);
    // The target is back within reach, so the enemy's death is the one thing left to stop the hit.
    // If the enemy survived this, the checks below would prove nothing, hence the ASSERT.
    ASSERT_TRUE(enemy.TakeDamage(Damage::Infinity()));
    FireAttackEvent(robot);
    EXPECT_EQ(onTarget.taken.size(), 1u);
    EXPECT_EQ(elsewhere.taken.size(), 1u);
}

TEST_F(Combat, AnEnemyThatDoesNotAttackCloseNeverHits) {
    EnemyAuthoring authoring;
    // The left hand may strike and the target stands at 1.0, within the radius, so
    // attackCloseToTarget alone holds the enemy back.
    authoring.combat = {{"attackCloseToTarget", false}, {"attackRadius", 1.2},
                        {"leftHandConfig", {{"attackWithoutWeapon", true}}}};
    Character& robot = SpawnEnemy({0.0f, 0.0f, 0.0f}, authoring);
    Transform& target = MakeTarget({0.0f, 0.0f, 1.0f});
    Victim& victim = target.GetGameObject().AddComponent<Victim>();
    FollowerOf(robot).SetTarget(&target);
    Frames(3);
    EXPECT_FALSE(AnimatorOf(robot).GetBool("Attack"));
    // Skips the swing and fires the event directly: the hit itself must also respect the setting,
    // not just the start of the swing.
    FireAttackEvent(robot);
    EXPECT_TRUE(victim.taken.empty());
}

// The whole chain with the shipped player: the section activates the enemy, which takes the
// player as its target, walks 8 m to it and kills it with its swing's animation event.
TEST_F(Combat, WalksToTheShippedPlayerAndKillsItWithItsSwing) {
    // Captures from before the player is loaded, so an error anywhere in the chain fails the test
    // at the end.
    const LogCapture log(LogLevel::Error);
    auto* playerTemplate = AssetDatabase::Main().Load<Template>("templates/Player.json");
    ASSERT_NE(playerTemplate, nullptr);
    GameObject* playerObject = Instantiate(*playerTemplate, {0.0f, 0.0f, 8.0f}, EulerDegrees({0.0f, 180.0f, 0.0f}));
    ASSERT_NE(playerObject, nullptr);
    Player& player = *playerObject->GetComponent<Player>();
    EnemyAuthoring authoring;
    authoring.combat = Hands(true, true);
    Character& robot = SpawnEnemy({0.0f, 0.0f, 0.0f}, authoring);
    // Stands in for the section's activation. The follower has its target right after its own
    // call, before any frame runs.
    WalkerOf(robot).OnActorActivated();
    FollowerOf(robot).OnActorActivated();
    ASSERT_EQ(FollowerOf(robot).Target(), &playerObject->GetTransform());

    int frame = 0;
    // Stops as soon as the player is dead; the limit of 600 frames keeps a stuck enemy from
    // looping forever.
    for (; frame < 600 && !player.Dead(); ++frame) Frames(1);
    ASSERT_TRUE(player.Dead()) << "distance " << FollowerOf(robot).DistanceToTarget();
    EXPECT_EQ(player.Killer(), &HealthOf(robot));
    EXPECT_LE(FollowerOf(robot).DistanceToTarget(), 1.2f);
    // Striking from 1.2 away means the enemy has come to about 8 - 1.2 = 6.8 along z, so 6.5
    // leaves a small margin.
    EXPECT_GT(robot.GetTransform().GetPosition().z, 6.5f) << "walked there";
    // The walk to striking distance is about 6.8 m, which at 5 m/s takes some 1.36 s. A death
    // within 60 frames would mean that the hit landed before the enemy could have arrived.
    EXPECT_GT(frame, 60) << "8 m at 5 m/s take more than a second";
    EXPECT_TRUE(WalkerOf(robot).KinematicEnabled()) << "nothing touched the enemy";
    EXPECT_TRUE(log.Empty()) << log.All();
}

}  // namespace
}  // namespace tether::test
