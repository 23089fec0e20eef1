/*
 * Drives a player assembled by hand from a weapon controller, gun hand and camera rig through
 * death, section activation, jump transitions, aiming and dragging, and checks the state each
 * leaves behind. PlayerTest builds that player in SetUp and steps it with Frames; pointer events
 * enter through the aim panel and come out as angles and rotations. DesktopControlsTest builds its
 * own characters instead and feeds keys and mouse through InputSystem. The last two tests drop the
 * hand-built player and instantiate the shipped template. Only one Player can hold the static
 * instance, so a test destroys the current one and runs a frame before another takes its place.
 */
#include "game/player/Player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Application.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Rotation.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "game/player/AimInputPanel.h"
#include "game/player/Gun.h"
#include "game/player/GunHand.h"
#include "game/player/PlayerCamera.h"
#include "game/player/PlayerCameraLink.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerViewController.h"
#include "game/player/PlayerWeaponController.h"
#include "tests/game/level/SectionsFixture.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

// Something that hurts without being a character: a saw, a fan, the death wall.
class Hazard : public Component, public IDamagable {
    TETHER_TYPE_INLINE(Hazard, Component)

public:
    // Answering with itself lets a hazard be named as the dealer of a Damage without being a
    // DamagableCharacter, which is what the killers in these tests are.
    IDamagable* GetDamagable() override { return this; }
    Vector3 GetDamagablePosition() const override { return GetTransform().GetPosition(); }
    // Refuses every hit. The tests use a hazard as a dealer, not as a target.
    DamageResult TakeDamage(const Damage& damage) override { return DamageResult::Fail(damage); }
};

// Runs `onUpdate` in its frame update, at the default execution order.
class UpdateProbe final : public Component {
    TETHER_TYPE_INLINE(UpdateProbe, Component)

public:
    void Update() override {
        // The probe lives through several frames before its test assigns a callback, and calling
        // an empty std::function would throw.
        if (onUpdate) onUpdate();
    }
    std::function<void()> onUpdate;
};

// A player character with its weapon controller, gun hand and camera rig, initialised.
class PlayerTest : public SectionsFixture {
protected:
    // Parts are handed over before the closing frame, so the modules initialise with them in
    // place. Tests that need other parts or camera flags call SetParts again afterwards.
    void SetUp() override {
        SectionsFixture::SetUp();
        GameObject& eye = GameObject::Create("camera");
        eye.SetTag("MainCamera");
        camera = &eye.AddComponent<Camera>();

        GameObject& object = GameObject::Create("Player");
        object.AddComponent<Character>();
        player = &object.AddComponent<Player>();
        weapon = &object.AddComponent<PlayerWeaponController>();
        hand = &Child(object, "hand").AddComponent<GunHand>();
        arm = &Child(hand->GetGameObject(), "arm").GetTransform();
        // The first argument is the animator and the last the aiming axis. Most tests need only
        // the axis; the jump test passes an animator later.
        hand->SetParts(nullptr, nullptr, arm);
        weapon->SetParts(nullptr, hand);
        rig = &object.AddComponent<PlayerCamera>();
        pivot = &Child(object, "pivot").GetTransform();
        // The chain is pivot, x, y, look-at. Turning either axis therefore swings the look-at
        // around the pivot, and turning the pivot carries both axes along.
        xAxis = &Child(pivot->GetGameObject(), "x").GetTransform();
        yAxis = &Child(xAxis->GetGameObject(), "y").GetTransform();
        lookAt = &Child(yAxis->GetGameObject(), "lookAt").GetTransform();
        lookAt->SetLocalPosition(kLookAtLocal);
        rig->SetParts({.pivot = pivot, .lookAt = lookAt, .xAxis = xAxis, .yAxis = yAxis, .camera = camera});
        panel = &GameObject::Create("aim panel").AddComponent<AimInputPanel>();
        // Both events append to one string, so a test can check their order as well as their
        // count: a single death reads "Died;sDied;".
        diedId = Player::sDied().Subscribe([this] { deaths += "sDied;"; });
        player->Died().Subscribe([this] { deaths += "Died;"; });
        Frames(1);  // the character initialises its modules
    }
    void TearDown() override {
        // sDied is static and the handler captures this fixture, so it has to be removed before
        // the fixture goes away.
        Player::sDied().Unsubscribe(diedId);
        SectionsFixture::TearDown();
    }

    static GameObject& Child(GameObject& parent, const std::string& name) {
        GameObject& child = GameObject::Create(name);
        child.GetTransform().SetParent(&parent.GetTransform());
        return child;
    }
    // An enemy's health module at `at`, as an enemy's strike carries it.
    DamagableCharacter& Enemy(const std::string& name, const Vector3& at) {
        GameObject& enemy = MakeEnemy(name, nullptr);
        enemy.GetTransform().SetPosition(at);
        return *enemy.GetComponent<DamagableCharacter>();
    }
    void Drag(const Vector2& delta) {
        PointerEventData e;
        // The position is counted from (100, 100), where the drag tests press, and does not add up
        // over several drags. What adds up is the delta: six drags of 10 pixels count as 60.
        e.position = Vector2(100.0f) + delta;
        e.delta = delta;
        panel->OnPointerMove(e);
    }

    // The rest offset of the look-at below the y axis. Tests compare against it to see that the
    // rig has put the look-at back after moving it.
    static constexpr Vector3 kLookAtLocal{0.0f, 0.5f, 3.0f};
    Camera* camera = nullptr;
    Player* player = nullptr;
    PlayerWeaponController* weapon = nullptr;
    GunHand* hand = nullptr;
    Transform* arm = nullptr;
    PlayerCamera* rig = nullptr;
    Transform *pivot = nullptr, *xAxis = nullptr, *yAxis = nullptr, *lookAt = nullptr;
    AimInputPanel* panel = nullptr;
    std::string deaths;
    SubscriptionId diedId = 0;
};

TEST_F(PlayerTest, IsTheOneLevelPlayerUntilItIsDestroyed) {
    EXPECT_EQ(Player::Instance(), player);
    EXPECT_EQ(ILevelPlayer::Instance(), player);
    EXPECT_EQ(&player->PlayerTransform(), &player->GetTransform());
    EXPECT_EQ(player->WeaponController(), weapon);

    // The refusal of a second player does not reach the test as a C++ exception; it shows up as
    // one line in the log, so that is where it is read.
    const LogCapture exceptions(LogLevel::Exception);
    GameObject& second = GameObject::Create("second player");
    second.AddComponent<Character>();
    second.AddComponent<Player>();
    ASSERT_EQ(exceptions.Lines().size(), 1u) << exceptions.All();
    EXPECT_TRUE(exceptions.Has("Two instances of player not allowed!")) << exceptions.All();
    // The refused newcomer must not displace the player that was there first.
    EXPECT_EQ(Player::Instance(), player);

    // The next level's player replaces one that went with its level.
    engine->Destroy(player->GetGameObject());
    // The instance is read a frame after Destroy, the same wait the other tests give before they
    // create the next player.
    Frames(1);
    EXPECT_EQ(Player::Instance(), nullptr);
    GameObject& next = GameObject::Create("next player");
    next.AddComponent<Character>();
    Player& replacement = next.AddComponent<Player>();
    EXPECT_EQ(Player::Instance(), &replacement);
}

TEST_F(PlayerTest, OnlyAnEnemysStrikeKillsAndOnlyOnce) {
    Hazard& saw = GameObject::Create("saw").AddComponent<Hazard>();
    struct Case {
        const char* what;
        Damage damage;
    };
    // The saw deals an infinite hit and a hit of 1 and both fail, so it is the dealer and not the
    // amount that decides. Having no dealer at all is refused as well.
    const Case harmless[] = {
        {"no dealer (the death wall)", Damage::Infinity()},
        {"a hazard", Damage::Infinity(saw)},
        {"a small hit from a hazard", {1.0f, false, Vector3(0.0f), &saw}},
    };
    for (const Case& c : harmless) {
        const DamageResult result = player->TakeDamage(c.damage);
        EXPECT_FALSE(result.successful) << c.what;
        // A failed hit names no victim, so a caller cannot take it for a hit on the player.
        EXPECT_EQ(result.victum, nullptr) << c.what;
        EXPECT_FALSE(player->Dead()) << c.what;
    }
    EXPECT_EQ(deaths, "");

    DamagableCharacter& killer = Enemy("killer", Vector3(2.0f, 0.0f, 5.0f));
    const DamageResult death = player->TakeDamage(Damage::Infinity(killer));
    EXPECT_TRUE(death.successful);
    EXPECT_TRUE(death.causeOfDeath);
    EXPECT_EQ(death.victum, player);
    EXPECT_TRUE(player->Dead());
    // The player's own event comes before the static one.
    EXPECT_EQ(deaths, "Died;sDied;");

    DamagableCharacter& late = Enemy("late", Vector3(-2.0f, 0.0f, 5.0f));
    EXPECT_FALSE(player->TakeDamage(Damage::Infinity(late)).successful);
    // The second blow is lethal in itself but comes too late. It must neither raise the events
    // again nor replace the stored result, because the dealer kept there is the one the camera
    // looks at after death.
    EXPECT_EQ(player->DeathDamageResult().damage.dealer, &killer);
    EXPECT_EQ(deaths, "Died;sDied;");
}

TEST_F(PlayerTest, SectionActivationSwitchesShooting) {
    LevelSection& section = MakeSection("A", Vector3(0.0f), true, 0);
    // The player joins the section by entering its trigger. This has to come before
    // ActivateActors, which would otherwise have no player to activate.
    section.OnTriggerEnter(player->GetGameObject().AddComponent<BoxCollider>());
    // Shooting is switched off first, so the true read after the activation can only come from the
    // activation.
    weapon->SetCanShoot(false);
    section.ActivateActors();
    EXPECT_TRUE(weapon->GetCanShoot());
    // SetUp names neither camera flag, and with the defaults both cameras switch on. Tests that
    // want one of them alone pass both flags explicitly.
    EXPECT_TRUE(rig->AdaptiveCameraActive());
    EXPECT_TRUE(rig->OffsetCameraActive());
    section.DeactivateActors();
    EXPECT_FALSE(weapon->GetCanShoot());
    EXPECT_FALSE(rig->AdaptiveCameraActive());
    EXPECT_FALSE(rig->OffsetCameraActive());
}

// A straight path with the given events; only the events matter to the player.
static TransitionPath PathWith(std::vector<TimeEventDefinition> events) {
    return TransitionPath(VertexPath(), std::move(events));
}

TEST_F(PlayerTest, ATransitionWithoutBothJumpEventsIsRefused) {
    using T = TransitionEventType;
    // Each list lacks JumpStarted, JumpEnding or both. The third shows that JumpEnded does not
    // stand in for the missing start.
    const std::vector<std::vector<TimeEventDefinition>> refused = {
        {}, {{0.0f, T::JumpStarted}}, {{0.8f, T::JumpEnding}, {1.0f, T::JumpEnded}}, {{0.0f, T::Undefined}}};
    for (const auto& events : refused) {
        TransitionPath path = PathWith(events);
        try {
            player->OnTransitionStarted(path);
            // Reached only when nothing was thrown. An exception that is not a logic_error passes
            // the handler below and fails the test by itself.
            ADD_FAILURE() << "accepted a path with " << events.size() << " events";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "No jump start and jump ending events defined for player transition");
        }
        // A refusal must leave no subscription behind, or the path would still call a player that
        // turned it down.
        EXPECT_FALSE(path.EventInvoked().HasSubscribers());
    }
    // JumpEnded is missing here and the path is accepted, so that event is optional.
    TransitionPath accepted = PathWith({{0.0f, T::JumpStarted}, {0.8f, T::JumpEnding}});
    EXPECT_NO_THROW(player->OnTransitionStarted(accepted));
}

TEST_F(PlayerTest, TheTransitionsJumpEventsDriveTheArmsJumpPose) {
    // Loads the controller from a fresh database, and the reset at the end keeps it from carrying
    // over into the next test.
    AssetDatabase::ResetMain(Application::ContentPath());
    auto* controller = AssetDatabase::Main().Load<AnimatorController>("animation/player/PlayerArm.controller.json");
    ASSERT_NE(controller, nullptr);
    Animator& animator = hand->GetGameObject().AddComponent<Animator>();
    animator.SetController(controller);
    // SetUp gave the hand no animator. It gets one here, and the aiming axis stays the same.
    hand->SetParts(&animator, &hand->GetTransform(), arm);

    using T = TransitionEventType;
    TransitionPath path = PathWith({{0.1f, T::JumpStarted}, {0.8f, T::JumpEnding}, {1.0f, T::JumpEnded}});
    player->OnTransitionStarted(path);
    // The updates step over the event times 0.1, 0.8 and 1.0. At 0.05 nothing is due; 0.5 passes
    // the start and sets IsJumping; 0.9 passes the ending and clears it; 1.0 passes the end and
    // changes nothing more. The pose therefore ends with JumpEnding, not with JumpEnded.
    path.UpdateEvents(0.05f);
    EXPECT_FALSE(animator.GetBool("IsJumping"));
    path.UpdateEvents(0.5f);
    EXPECT_TRUE(animator.GetBool("IsJumping"));
    EXPECT_TRUE(weapon->Ropes().empty());
    path.UpdateEvents(0.9f);
    EXPECT_FALSE(animator.GetBool("IsJumping"));
    path.UpdateEvents(1.0f);
    EXPECT_FALSE(animator.GetBool("IsJumping"));
    // Events are used up as they are raised, so none is left once the path has reached its end.
    EXPECT_TRUE(path.PathEvents().empty());

    // A destroyed player no longer listens to a path that outlives it.
    TransitionPath later = PathWith({{0.0f, T::JumpStarted}, {0.8f, T::JumpEnding}});
    player->OnTransitionStarted(later);
    engine->Destroy(player->GetGameObject());
    Frames(1);
    EXPECT_FALSE(later.EventInvoked().HasSubscribers());
    // Runs past both events with the player gone. A subscription left behind would call into the
    // destroyed player here.
    later.UpdateEvents(1.0f);
    AssetDatabase::ResetMain(Application::ContentPath());
}

TEST_F(PlayerTest, AfterDeathTheCameraLooksAtTheKillerEveryFrame) {
    Frames(1);
    // While the player lives, the look-at keeps its rest offset.
    EXPECT_LT(glm::length(lookAt->GetLocalPosition() - kLookAtLocal), 1e-4f);

    DamagableCharacter& killer = Enemy("killer", Vector3(4.0f, 1.0f, 6.0f));
    player->TakeDamage(Damage::Infinity(killer));
    // The first position is where the killer already stands, the second is a move after the death.
    // Only a rig that reads the killer's position again each frame passes both.
    for (const Vector3& at : {Vector3(4.0f, 1.0f, 6.0f), Vector3(-3.0f, 0.0f, 2.0f)}) {
        killer.GetTransform().SetPosition(at);
        Frames(1);
        // The target is the killer's damagable position, which need not be the position of its
        // transform.
        EXPECT_LT(glm::length(lookAt->GetPosition() - killer.GetDamagablePosition()), 1e-4f);
    }

    // A killer that is gone leaves the look-at where it belongs.
    engine->Destroy(killer.GetGameObject());
    // Two frames, so that the rig has run at least once after the killer is gone. The look-at was
    // placed in world space until now, so its local offset has to be restored.
    Frames(2);
    EXPECT_LT(glm::length(lookAt->GetLocalPosition() - kLookAtLocal), 1e-4f);
}

TEST_F(PlayerTest, DragOffsetStaysWithinTheAxisRange) {
    // The adaptive camera is switched off so that nothing but the drag offset turns the rig.
    rig->SetParts({.pivot = pivot, .lookAt = lookAt, .xAxis = xAxis, .yAxis = yAxis, .camera = camera,
                   .useOffsetCamera = true, .useAdaptiveCamera = false});
    rig->OnActorActivated();
    PointerEventData press;
    press.position = Vector2(100.0f);
    panel->OnPointerDown(press);
    // A drag to the right raises the y axis angle and a drag with negative y raises the x axis
    // angle, so the first pair heads for +25 on both and the second for -25. The small one then
    // starts from a range end: at five degrees per sixty pixels, 3 pixels take the y angle from
    // -25 to -24.75.
    const Vector2 drags[] = {{1e6f, -1e6f}, {-1e6f, 1e6f}, {3.0f, 2.0f}};
    for (const Vector2& d : drags) {
        Drag(d);
        Frames(1);
        EXPECT_GE(rig->YAxis().currentAngle, -25.0f);
        EXPECT_LE(rig->YAxis().currentAngle, 25.0f);
        EXPECT_GE(rig->XAxis().currentAngle, -25.0f);
        EXPECT_LE(rig->XAxis().currentAngle, 25.0f);
    }
    // The huge drags pinned the angles at the range ends before the small one moved them back.
    Drag({1e6f, -1e6f});
    // Read with no frame in between: handling the drag moves and clamps the angles at once, and
    // the frames only turn the axis transforms toward them.
    EXPECT_FLOAT_EQ(rig->YAxis().currentAngle, 25.0f);
    EXPECT_FLOAT_EQ(rig->XAxis().currentAngle, 25.0f);
    // The transforms ease toward the angles and come close without landing exactly, hence many
    // frames and a tolerance of half a degree.
    Frames(600);
    // The axis transforms settle on the clamped angles.
    EXPECT_LT(Angle(yAxis->GetLocalRotation(), AngleAxis(25.0f, kVector3Up)), 0.5f);
    EXPECT_LT(Angle(xAxis->GetLocalRotation(), AngleAxis(25.0f, kVector3Right)), 0.5f);

    // Deactivating sets the angle back to zero at once. The panel is still pressed at this point,
    // so it is the inactive rig and not a missing press that makes the next drag count for
    // nothing.
    rig->OnActorDeactivated();
    EXPECT_EQ(rig->YAxis().currentAngle, 0.0f);
    Drag({50.0f, 50.0f});
    EXPECT_EQ(rig->YAxis().currentAngle, 0.0f);
}

// The start tutorial stops game time until the first rope connects: the player must still be
// able to turn the view onto a robot.
TEST_F(PlayerTest, ADragTurnsTheViewWhileGameTimeIsStopped) {
    rig->SetParts({.pivot = pivot, .lookAt = lookAt, .xAxis = xAxis, .yAxis = yAxis, .camera = camera,
                   .useOffsetCamera = true, .useAdaptiveCamera = false});
    rig->OnActorActivated();
    // The time scale is global. It is set back before the checks, so their outcome cannot leave
    // time stopped for later tests.
    Time::SetTimeScale(0.0f);
    PointerEventData press;
    press.position = Vector2(100.0f);
    panel->OnPointerDown(press);
    // Thirty drags of 4 pixels make 120 pixels, or ten degrees at five degrees per sixty pixels.
    // The limit of five below leaves a wide margin.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        Drag({4.0f, 0.0f});
    }
    // The axis transform has to catch up with the angle while time still stands, so its easing
    // cannot depend on scaled game time.
    Frames(60);
    Time::SetTimeScale(1.0f);
    EXPECT_GT(rig->YAxis().currentAngle, 5.0f);
    EXPECT_GT(Angle(yAxis->GetLocalRotation(), kQuaternionIdentity), 5.0f);
}

// The view turns with the distance dragged: sixty pixels in one frame of a slow phone turn it
// as far as sixty pixels over six frames of a fast one.
TEST_F(PlayerTest, ADragTurnsTheViewAsFarAtAnyFrameRate) {
    rig->SetParts({.pivot = pivot, .lookAt = lookAt, .xAxis = xAxis, .yAxis = yAxis, .camera = camera,
                   .useOffsetCamera = true, .useAdaptiveCamera = false});
    struct Case {
        int framesASecond;
        int drags;
    };
    // Each case drags 60 pixels in total: six times 10, or once 60. Were the delta multiplied by
    // the frame time, the sums would be 1, 6 and 12 instead of equal.
    for (const Case c : {Case{60, 6}, Case{10, 1}, Case{5, 1}}) {
        SCOPED_TRACE(c.framesASecond);
        Time::SetFixedFrameTime(1.0f / float(c.framesASecond));
        rig->OnActorActivated();  // back to the middle
        PointerEventData press;
        press.position = Vector2(100.0f);
        panel->OnPointerDown(press);
        for (int i = 0; i < c.drags; ++i) {
            Frames(1);
            Drag({60.0f / float(c.drags), 0.0f});
        }
        // Five degrees per sixty pixels, the authored default.
        EXPECT_NEAR(rig->YAxis().currentAngle, 5.0f, 1e-4f);
    }
}

TEST_F(PlayerTest, AdaptiveCameraWithoutEnemiesTurnsThePivotToTheOrigin) {
    rig->SetParts({.pivot = pivot, .lookAt = lookAt, .xAxis = xAxis, .yAxis = yAxis, .camera = camera,
                   .useOffsetCamera = false, .useAdaptiveCamera = true});
    // The player faces +x after the turn, and the pivot's local (3, 2, 0) ends up at (0, 2, -13)
    // in the world. The way to the origin is then (0, -2, 13), about a right angle from the
    // player's facing, so a pivot that merely kept the player's rotation would fail.
    player->GetTransform().SetPosition(Vector3(0.0f, 0.0f, -10.0f));
    player->GetTransform().SetRotation(AngleAxis(90.0f, kVector3Up));
    pivot->SetLocalPosition(Vector3(3.0f, 2.0f, 0.0f));  // sideways and up, in the player's frame
    LevelSection& empty = MakeSection("empty", Vector3(0.0f, 0.0f, 40.0f), true, 0);
    empty.ActivateActors();  // nobody inside: the enemies bounds stay the unit box at the origin
    // With the centre at the origin, the direction expected below is simply the negated pivot
    // position.
    ASSERT_EQ(SectionsManager::CurrentSectionEnemiesBounds().Center(), Vector3(0.0f));
    rig->OnActorActivated();
    Frames(600);
    EXPECT_LT(Angle(pivot->GetRotation(), LookRotation(-pivot->GetPosition())), 0.5f);

    // Switched off again, the pivot returns to the player's own rotation.
    rig->OnActorDeactivated();
    // The way back is eased like the way there and needs as many frames to settle.
    Frames(600);
    EXPECT_LT(Angle(pivot->GetRotation(), player->GetTransform().GetRotation()), 0.5f);
}

TEST_F(PlayerTest, TheGunArmTurnsTowardTheFingerAndBackToTheViewCentre) {
    camera->GetTransform().SetRotation(kQuaternionIdentity);
    PointerEventData press;
    press.position = Vector2(0.0f);  // the bottom left corner
    panel->OnPointerDown(press);
    Frames(600);
    // The ray is built after the frames, from the camera's pose at that moment and the same pixel
    // as the press. The arm eases toward it, so the angles are compared with a tolerance.
    const Ray finger = camera->ScreenPointToRay(Vector3(0.0f));
    EXPECT_LT(Angle(arm->GetRotation(), LookRotation(finger.Direction())), 0.5f);

    // With the finger lifted there is no point to aim at, and the arm goes back to the camera's
    // forward.
    panel->OnPointerUp(press);
    Frames(600);
    EXPECT_LT(Angle(arm->GetRotation(), LookRotation(camera->GetTransform().Forward())), 0.5f);
}

TEST_F(PlayerTest, TheVirtualCameraFollowsWhoeverIsThePlayer) {
    GameObject& object = GameObject::Create("virtual camera");
    VirtualCamera& virtualCamera = object.AddComponent<VirtualCamera>();
    object.AddComponent<PlayerCameraLink>();
    // Checked without a frame in between: a link added while a player exists takes over its pivot
    // and look-at straight away.
    EXPECT_EQ(virtualCamera.Follow(), pivot);
    EXPECT_EQ(virtualCamera.LookAt(), lookAt);

    // The next level's player takes the camera over.
    engine->Destroy(player->GetGameObject());
    Frames(1);
    GameObject& next = GameObject::Create("next player");
    next.AddComponent<Character>();
    next.AddComponent<Player>();
    PlayerCamera& nextRig = next.AddComponent<PlayerCamera>();
    Transform& nextPivot = Child(next, "pivot").GetTransform();
    Transform& nextLookAt = Child(next, "look at").GetTransform();
    // The rig gets its parts only after the Player was added, so the link must not settle for what
    // it could find at that moment. The axes and the camera are left out, and the rig still has to
    // run a frame.
    nextRig.SetParts({.pivot = &nextPivot, .lookAt = &nextLookAt});
    Frames(1);
    EXPECT_EQ(virtualCamera.Follow(), &nextPivot);
    EXPECT_EQ(virtualCamera.LookAt(), &nextLookAt);
}

// Walks a desktop character forward for a second, with or without shift; how far it went.
class DesktopControlsTest : public SectionsFixture {
protected:
    void SetUp() override {
        SectionsFixture::SetUp();
        // The input state is static, so it is cleared before this test's engine is attached and
        // again before the base class takes that engine down.
        InputSystem::Reset();
        InputSystem::Attach(*engine);
    }
    void TearDown() override {
        InputSystem::Reset();
        SectionsFixture::TearDown();
    }
    // Each call builds its own character and destroys it at the end, so the walker cannot react to
    // the keys fed for the runner. The character starts at the origin, which makes its final x the
    // distance covered.
    float WalkForward(bool shift) {
        GameObject& object = GameObject::Create(shift ? "runner" : "walker");
        object.GetTransform().SetRotation(AngleAxis(90.0f, kVector3Up));  // forward is +x
        object.AddComponent<CharacterController>();
        object.AddComponent<Character>();
        object.AddComponent<PlayerInput>();
        object.AddComponent<PlayerMovement>();
        // One frame for the character to initialise its modules before any key arrives.
        Frames(1);
        InputSystem::FeedKey(KeyCode::W, true);
        InputSystem::FeedKey(KeyCode::LeftShift, shift);
        Frames(60);
        // Both keys are released so that the next call starts with nothing held.
        InputSystem::FeedKey(KeyCode::W, false);
        InputSystem::FeedKey(KeyCode::LeftShift, false);
        const Vector3 moved = object.GetTransform().GetPosition();
        EXPECT_LT(std::abs(moved.z), 1e-3f) << "sideways drift";
        engine->Destroy(object);
        Frames(1);
        return moved.x;
    }
};

TEST_F(DesktopControlsTest, ShiftRunsFasterThanWalkingAlongTheCharactersForward) {
    // Sixty frames make one second, so the distances compare directly with speeds. The ramp at the
    // start keeps the walk below the 4 units that full speed would give.
    const float walked = WalkForward(false);
    const float ran = WalkForward(true);
    // Walking speed is 4 units per second, reached after the axis ramps up for a third of it.
    EXPECT_GT(walked, 2.0f);
    EXPECT_LT(walked, 4.0f + 1e-3f);
    EXPECT_GT(ran, walked * 1.5f);
    EXPECT_LT(ran, 10.0f + 1e-3f);
}

TEST_F(DesktopControlsTest, MovementWithoutACharacterControllerIsRefused) {
    const LogCapture exceptions(LogLevel::Exception);
    GameObject& object = GameObject::Create("no controller");
    object.AddComponent<Character>();
    object.AddComponent<PlayerMovement>();
    // The missing component is reported when the modules initialise in this frame, as a single
    // logged exception that names it.
    Frames(1);
    ASSERT_EQ(exceptions.Lines().size(), 1u) << exceptions.All();
    EXPECT_TRUE(exceptions.Has("CharacterController")) << exceptions.All();
}

TEST_F(DesktopControlsTest, ThePitchStaysWithinItsLimitsWhileTheSecondaryButtonIsHeld) {
    GameObject& object = GameObject::Create("looker");
    object.AddComponent<Character>();
    object.AddComponent<PlayerInput>();
    const PlayerViewController& view = object.AddComponent<PlayerViewController>();
    Frames(1);
    InputSystem::FeedMouseButton(1, true, Vector2(100.0f));
    // Each frame pushes the pitch the same way, far more in total than the range allows. A
    // negative y motion raises the pitch, so it ends exactly on the upper limit of 60.
    for (int i = 0; i < 120; ++i) {
        InputSystem::FeedMouseMotion(Vector2(0.0f, -500.0f));
        Frames(1);
        EXPECT_TRUE(InputSystem::CursorLocked());
        EXPECT_LE(view.Pitch(), 60.0f);
        EXPECT_GE(view.Pitch(), -60.0f);
    }
    EXPECT_FLOAT_EQ(view.Pitch(), 60.0f);
    InputSystem::FeedMouseButton(1, false, Vector2(100.0f));
    // The cursor is free again once the released button has been seen by an update.
    Frames(2);
    EXPECT_FALSE(InputSystem::CursorLocked());
}

TEST_F(PlayerTest, ShippedTemplateIsAnArmedPlayerWithItsCameraRig) {
    // The hand-built player has to go first, or the shipped one would be refused as a second
    // instance.
    engine->Destroy(player->GetGameObject());
    Frames(1);
    AssetDatabase::ResetMain(Application::ContentPath());
    // Captures from before the load until after the first frame, so errors in loading,
    // instantiating and initialising would all show.
    const LogCapture log(LogLevel::Error);
    auto* source = AssetDatabase::Main().Load<Template>("templates/Player.json");
    ASSERT_NE(source, nullptr);
    GameObject* clone = Instantiate(*source);
    ASSERT_NE(clone, nullptr);
    Frames(1);
    EXPECT_TRUE(log.Empty()) << log.All();

    Player* shipped = clone->GetComponent<Player>();
    ASSERT_NE(shipped, nullptr);
    EXPECT_EQ(Player::Instance(), shipped);
    PlayerWeaponController* controller = shipped->WeaponController();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->Hand(), nullptr);
    ASSERT_NE(controller->GetGun(), nullptr);
    // The gun in the hand and the gun the controller uses must be one and the same object.
    EXPECT_EQ(controller->Hand()->CurrentGun(), controller->GetGun());
    EXPECT_EQ(controller->Hand()->AimingAxis()->GetGameObject().GetName(), "arm");

    const PlayerCamera* shippedRig = clone->GetComponent<PlayerCamera>();
    ASSERT_NE(shippedRig, nullptr);
    ASSERT_NE(shippedRig->Follow(), nullptr);
    ASSERT_NE(shippedRig->LookAt(), nullptr);
    EXPECT_EQ(shippedRig->Follow()->GetGameObject().GetName(), "pivot");
    EXPECT_EQ(shippedRig->LookAt()->GetGameObject().GetName(), "look at");
    // The look-at hangs below both offset axes, so dragging turns the view.
    EXPECT_EQ(shippedRig->LookAt()->GetParent(), shippedRig->YAxis().transform.Get());
    // The same chain as in the fixture: the y axis hangs below the x axis.
    EXPECT_EQ(shippedRig->YAxis().transform->GetParent(), shippedRig->XAxis().transform.Get());
    EXPECT_EQ(shippedRig->XAxis().anglesRange, Vector2(-25.0f, 25.0f));
    AssetDatabase::ResetMain(Application::ContentPath());
}

// The player's modules update before the level's ordinary components: a component made before
// the player, at the default order, finds in its frame update the rig already turned and the gun
// hand's walking speed already set this frame.
TEST_F(PlayerTest, ShippedPlayersModulesUpdateBeforeOrdinaryComponents) {
    engine->Destroy(player->GetGameObject());
    Frames(1);
    AssetDatabase::ResetMain(Application::ContentPath());
    // Made before the player on purpose. If the player's modules ran at the same order, creation
    // order would put the probe first and it would see last frame's values.
    UpdateProbe& probe = GameObject::Create("probe").AddComponent<UpdateProbe>();
    auto* source = AssetDatabase::Main().Load<Template>("templates/Player.json");
    auto* armController = AssetDatabase::Main().Load<AnimatorController>("animation/player/PlayerArm.controller.json");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(armController, nullptr);
    GameObject* clone = Instantiate(*source);
    ASSERT_NE(clone, nullptr);
    PlayerCamera& shippedRig = *clone->GetComponent<PlayerCamera>();
    GunHand& shippedHand = *clone->GetComponent<PlayerWeaponController>()->Hand();
    Animator& animator = shippedHand.GetGameObject().AddComponent<Animator>();
    animator.SetController(armController);
    // Only the animator is new; the gun's parent and the aiming axis are passed back as they were.
    shippedHand.SetParts(&animator, shippedHand.CurrentGun()->GetTransform().GetParent(), shippedHand.AimingAxis());
    Frames(2);  // the character initialises its modules

    // The pivot turns back toward the player's facing, and the player moves a metre.
    shippedRig.Follow()->SetRotation(EulerDegrees(Vector3(0.0f, 90.0f, 0.0f)));
    clone->GetTransform().SetPosition(clone->GetTransform().GetPosition() + Vector3(1.0f, 0.0f, 0.0f));
    // Both start at zero, so a probe that never ran fails the lower limit on the turn and the
    // check on the speed.
    float pivotTurn = 0.0f;
    float walkingSpeed = 0.0f;
    probe.onUpdate = [&] {
        // The turn away from the identity. It is 90 degrees until the rig runs and a little less
        // after its first eased step, so a value between 80 and 89 means exactly that step has
        // happened.
        pivotTurn = glm::degrees(glm::angle(shippedRig.Follow()->GetRotation()));
        walkingSpeed = animator.GetFloat("Speed");
    };
    Frames(1);
    EXPECT_LT(pivotTurn, 89.0f) << "the camera rig has not run yet this frame";
    EXPECT_GT(pivotTurn, 80.0f);
    EXPECT_EQ(walkingSpeed, 1.0f) << "the weapon controller has not run yet this frame";
    AssetDatabase::ResetMain(Application::ContentPath());
}

}  // namespace
}  // namespace tether::test
