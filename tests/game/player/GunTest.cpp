/*
 * Fires the gun through the weapon controller and checks the ropes that come out. A first shot
 * ties a rope between the gun and the hit; a second puts the new hit in place of the gun's end and
 * leaves the gun without a current rope. The controller queues the ropes, oldest first, and the
 * clip text shows how many more fit before the oldest has to go. Later tests cover the hand that
 * holds and animates the gun, the aim panel's class-wide pointer events, and the marker that
 * follows them.
 */
#include "game/player/Gun.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/Instantiate.h"
#include "engine/math/Rotation.h"
#include "engine/render/Camera.h"
#include "engine/services/Haptics.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/player/AimInputPanel.h"
#include "game/player/AimUI.h"
#include "game/player/GunHand.h"
#include "game/player/PlayerWeaponController.h"
#include "tests/game/player/RopeFixture.h"
#include "tests/engine/ui/UITestSupport.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

// A player at the origin whose main camera looks down +z; targets are shot by turning the
// camera toward them and firing through the screen centre.
class GunTest : public RopeTest {
protected:
    void SetUp() override {
        RopeTest::SetUp();
        // With no gravity, the boxes in the pulling test are moved by the rope and not by falling.
        Physics::SetGravity(Vector3(0.0f));
        GameObject& cameraObject = Object("camera", Vector3(0.0f));
        cameraObject.SetTag("MainCamera");
        camera = &cameraObject.AddComponent<Camera>();

        GameObject& gunObject = Object("gun", Vector3(0.0f, -0.5f, 0.5f));
        gun = &gunObject.AddComponent<Gun>();
        GameObject& label = Object("clip", Vector3(0.0f));
        clip = &label.AddComponent<Text>();
        RopeSkin* skin = AssetDatabase::Main().Load<RopeSkin>("player/RopeSkinDefault.json");
        ASSERT_NE(skin, nullptr);
        // The gun's own transform doubles as the muzzle here, so end A of a half-tied rope is
        // expected on the gun itself. The shipped template uses a separate object for it.
        gun->SetParts(
            {.ropes = ropes, .connectionPoint = &gunObject.GetTransform(), .clipIndicator = clip, .skin = skin});
        gun->Shooted().Subscribe([this] { ++shots; });

        GameObject& player = Object("player", Vector3(0.0f));
        hand = &Object("hand", Vector3(0.0f)).AddComponent<GunHand>();
        controller = &player.AddComponent<PlayerWeaponController>();
        // This also mounts the gun: MountingASecondGunDestroysTheFirst finds it in the hand
        // without any further call.
        controller->SetParts(gun, hand);
    }

    // Turns the camera to `target` and fires; whether a shot went off.
    bool ShootAt(const Vector3& target) {
        Transform& eye = camera->GetTransform();
        eye.SetRotation(LookRotation(target - eye.GetPosition()));
        // Success is read from the gun's own event, counted by the subscription in SetUp, so a
        // shot that makes no rope must not raise it.
        const int before = shots;
        // Zero stands for the screen centre, so the shot runs along the camera's forward axis to
        // whatever it was just turned to.
        controller->TryShoot(Vector2(0.0f));
        return shots > before;
    }
    // A static wall target in front of the camera, one per rope end.
    Vector3 Wall(int i) {
        // Wall 0 stands at x = -10, wall 5 straight ahead at 0 and wall 10 at +10. Boxes 1 m wide
        // every 2 m leave gaps, so a shot at one wall isn't stopped by its neighbour. The
        // outermost are about 12.8 m from the camera, within the gun's reach.
        const Vector3 at(static_cast<float>(i) * 2.0f - 10.0f, 0.0f, 8.0f);
        Object("wall" + std::to_string(i), at).AddComponent<BoxCollider>();
        return at;
    }
    // The text has to be a bare number; std::stoi throws on anything that doesn't start with one,
    // which fails the test.
    int Clip() const { return std::stoi(clip->GetText()); }
    // A complete rope between walls 0 and 1, and a half-tied one to wall 2: {complete, half-tied}.
    std::pair<Rope*, Rope*> TieOneAndHalfTieAnother() {
        // These are EXPECT and not ASSERT because GoogleTest's fatal assertions work only in
        // functions that return void.
        EXPECT_TRUE(ShootAt(Wall(0)));
        EXPECT_TRUE(ShootAt(Wall(1)));
        Rope* complete = Queue().back();
        EXPECT_TRUE(ShootAt(Wall(2)));
        // Five slots less two ropes. A half-tied rope takes a slot just as a complete one does.
        EXPECT_EQ(Clip(), 3);
        return {complete, gun->GetCurrentRope()};
    }
    // Turns the controller's references into plain pointers, oldest rope first, so that a test can
    // compare the whole queue at once.
    std::vector<Rope*> Queue() const {
        std::vector<Rope*> out;
        for (const Ref<Rope>& r : controller->Ropes()) out.push_back(r.Get());
        return out;
    }

    // These pointers are borrowed from scene objects made in SetUp. A test that has one of the
    // objects destroyed must not use its pointer afterwards.
    Camera* camera = nullptr;
    Gun* gun = nullptr;
    Text* clip = nullptr;
    GunHand* hand = nullptr;
    PlayerWeaponController* controller = nullptr;
    int shots = 0;
};

TEST_F(GunTest, TwoShotsMakeOneRopeBetweenTheHits) {
    const Vector3 first = Wall(0);
    const Vector3 second = Wall(1);
    EXPECT_EQ(Clip(), 5);

    ASSERT_TRUE(ShootAt(first));
    // Remembered now, because the second shot clears the gun's current rope.
    Rope* rope = gun->GetCurrentRope();
    ASSERT_NE(rope, nullptr);
    const Connection* halfTied = rope->GetCurrentConnection();
    ASSERT_NE(halfTied, nullptr);
    EXPECT_FALSE(halfTied->isFinite());
    // A half-tied rope doesn't pull yet; attraction comes on with the second hit.
    EXPECT_FALSE(rope->GetAttractionEnabled());
    EXPECT_EQ(halfTied->pointA().originalPoint.agent(), gun);
    EXPECT_EQ(halfTied->pointA().originalPoint.parent(), &gun->GetTransform());
    // Copied so that it can be compared after the second shot. The 0.9 m limit below fits any
    // point on the box, whose corners lie about 0.87 m from its centre.
    const Vector3 firstHit = halfTied->pointB().originalPoint.worldPoint();
    // On the surface of the first wall (a 1 m box).
    EXPECT_LE(glm::length(firstHit - first), 0.9f);
    EXPECT_EQ(Clip(), 4);

    ASSERT_TRUE(ShootAt(second));
    EXPECT_EQ(gun->GetCurrentRope(), nullptr);
    const Connection* tied = rope->GetCurrentConnection();
    ASSERT_NE(tied, nullptr);
    EXPECT_TRUE(tied->isFinite());
    EXPECT_TRUE(rope->GetAttractionEnabled());
    // The new hit is end A; the first hit moved to end B.
    EXPECT_LE(glm::length(tied->pointA().originalPoint.worldPoint() - second), 0.9f);
    EXPECT_EQ(tied->pointB().originalPoint.worldPoint(), firstHit);
    EXPECT_EQ(Queue(), std::vector<Rope*>{rope});
    // Completing a rope takes no further slot, so the count stays where the first shot left it.
    EXPECT_EQ(Clip(), 4);
    // Each hit plays the controller's preset.
    ASSERT_EQ(Haptics::Record().size(), 2u);
    EXPECT_EQ(Haptics::Record()[0].preset, HapticPreset::LightImpact);
    EXPECT_EQ(Haptics::Record()[1].preset, HapticPreset::LightImpact);
}

TEST_F(GunTest, ShotsThatCannotFireDoNothing) {
    const Vector3 wall = Wall(0);
    struct Case {
        const char* name;
        Vector3 target;
        bool canShoot;
    };
    // The first row has a good target but shooting is off. The second aims behind the camera,
    // where nothing stands.
    const Case cases[] = {
        {"cannot shoot", wall, false},
        {"misses", Vector3(0.0f, 0.0f, -8.0f), true},
        {"beyond reach", Vector3(0.0f, 0.0f, 30.0f), true},
    };
    // Gives the last case something to hit: the near face is 29.5 m away. Without this box that
    // case would be just another miss.
    Object("far", Vector3(0.0f, 0.0f, 30.0f)).AddComponent<BoxCollider>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in every round, so that the first row's ban doesn't carry over to the rows after it.
        controller->SetCanShoot(c.canShoot);
        EXPECT_FALSE(ShootAt(c.target));
        EXPECT_EQ(gun->GetCurrentRope(), nullptr);
        EXPECT_TRUE(controller->Ropes().empty());
        EXPECT_TRUE(Haptics::Record().empty());
        EXPECT_EQ(Clip(), 5);
    }
}

TEST_F(GunTest, TriggerVolumesDoNotStopAShot) {
    GameObject& trigger = Object("trigger", Vector3(0.0f, 0.0f, 3.0f));
    trigger.AddComponent<BoxCollider>().SetTrigger(true);
    // Wall 5 is straight ahead, so the shot passes through the trigger at z = 3 before it reaches
    // the wall's face at z = 7.5. The tolerance of 0.15 rules out a hit on the trigger.
    const Vector3 wall = Wall(5);
    ASSERT_TRUE(ShootAt(wall));
    EXPECT_NEAR(gun->GetCurrentRope()->GetCurrentConnection()->pointB().originalPoint.worldPoint().z, wall.z - 0.5f,
                0.15f);
}

TEST_F(GunTest, SixthRopeRemovesTheOldest) {
    std::vector<Rope*> made;
    for (int i = 0; i < 5; ++i) {
        // Each round uses two fresh walls, 0 and 1, then 2 and 3, up to 9, and so uses up one of
        // the five slots.
        ASSERT_TRUE(ShootAt(Wall(2 * i)));
        ASSERT_TRUE(ShootAt(Wall(2 * i + 1)));
        made.push_back(Queue().back());
    }
    EXPECT_EQ(Queue(), made);
    EXPECT_EQ(Clip(), 0);

    Rope* oldest = made.front();
    // An empty clip doesn't block the shot. The new rope takes the slot of the oldest, so the
    // count is still 0 afterwards.
    ASSERT_TRUE(ShootAt(Wall(10)));
    // A removed rope goes back to the pool and its object stays alive, so the old pointer can
    // still be asked. Having no connection shows that it was cut.
    EXPECT_EQ(oldest->GetCurrentConnection(), nullptr);
    std::vector<Rope*> expected(made.begin() + 1, made.end());
    expected.push_back(gun->GetCurrentRope());
    EXPECT_EQ(Queue(), expected);
    EXPECT_EQ(Clip(), 0);
}

TEST_F(GunTest, OldestHalfTiedRopeIsRemovedWhenTheLimitIsOne) {
    // With a limit of one, the first half-tied rope already brings the clip to 1 - 1 = 0.
    controller->SetSettings({.maxRopesAtTheTime = 1});
    ASSERT_TRUE(ShootAt(Wall(0)));
    Rope* halfTied = gun->GetCurrentRope();
    EXPECT_EQ(Clip(), 0);
    // Completing keeps the count; the next rope pushes this one out.
    ASSERT_TRUE(ShootAt(Wall(1)));
    EXPECT_EQ(Clip(), 0);
    ASSERT_TRUE(ShootAt(Wall(2)));
    // The rope was completed by the second shot; the variable keeps the name from when it was
    // taken.
    EXPECT_EQ(halfTied->GetCurrentConnection(), nullptr);
    EXPECT_EQ(Queue(), std::vector<Rope*>{gun->GetCurrentRope()});
}

TEST_F(GunTest, CompletingARopeMakesItTheNewest) {
    ASSERT_TRUE(ShootAt(Wall(0)));
    ASSERT_TRUE(ShootAt(Wall(1)));
    Rope* first = Queue().back();
    ASSERT_TRUE(ShootAt(Wall(2)));
    Rope* second = gun->GetCurrentRope();
    EXPECT_EQ(Queue(), (std::vector<Rope*>{first, second}));
    EXPECT_EQ(Clip(), 3);
    ASSERT_TRUE(ShootAt(Wall(3)));
    // The second rope was already last in the queue, so completing it leaves the order as it was.
    EXPECT_EQ(Queue(), (std::vector<Rope*>{first, second}));
    EXPECT_EQ(Clip(), 3);

    // With the first cut, the second is the oldest and stays ahead of the next one.
    first->DestroyConnectionAndReturnToPool();
    ASSERT_TRUE(ShootAt(Wall(4)));
    ASSERT_TRUE(ShootAt(Wall(5)));
    ASSERT_EQ(Queue().size(), 2u);
    EXPECT_EQ(Queue().front(), second);
}

TEST_F(GunTest, RopeCutElsewhereFreesItsSlot) {
    const auto [complete, halfTied] = TieOneAndHalfTieAnother();

    // As a hazard cuts a rope.
    complete->DestroyConnectionAndReturnToPool();
    // No frame runs after the cut, so the queue and the clip text have to be up to date at once.
    EXPECT_EQ(Queue(), std::vector<Rope*>{halfTied});
    EXPECT_EQ(Clip(), 4);

    halfTied->DestroyConnectionAndReturnToPool();
    EXPECT_TRUE(Queue().empty());
    EXPECT_EQ(Clip(), 5);
    // The gun is ready again: the next shot starts a rope instead of completing a pooled one.
    EXPECT_EQ(gun->GetCurrentRope(), nullptr);
    ASSERT_TRUE(ShootAt(Wall(3)));
    ASSERT_NE(gun->GetCurrentRope(), nullptr);
    // Not finite means that one end is still at the gun, as after any first shot.
    EXPECT_FALSE(gun->GetCurrentRope()->IsFiniteConnection());
}

// A rope destroyed instead of released (its object went) says nothing to its listeners: the
// controller holds weak references, so the rope's slot comes back instead of dangling.
TEST_F(GunTest, ARopeDestroyedInsteadOfReleasedFreesItsSlot) {
    const auto [complete, halfTied] = TieOneAndHalfTieAnother();

    // Unlike a cut, this doesn't take effect at once, so frames have to run before the queue and
    // the clip are read.
    Destroy(&complete->GetGameObject());
    Frames(2);
    EXPECT_EQ(controller->RopesLeft(), 4);
    EXPECT_EQ(Clip(), 4);
    EXPECT_EQ(Queue(), std::vector<Rope*>{halfTied});

    // The half-tied rope survived, so this shot completes it. The next two make a second rope,
    // which leaves 5 - 2 = 3 slots.
    ASSERT_TRUE(ShootAt(Wall(3)));
    ASSERT_TRUE(ShootAt(Wall(4)));
    ASSERT_TRUE(ShootAt(Wall(5)));
    ASSERT_EQ(Queue().size(), 2u);
    EXPECT_EQ(Queue().front(), halfTied);
    EXPECT_EQ(Clip(), 3);
}

// A pool whose element is no rope answers null: the shot is logged and makes nothing at all.
TEST_F(GunTest, APoolThatGivesNoRopeMakesNoShot) {
    PoolObject impostors;
    impostors.SetTargetType(Rope::StaticType());
    // The template's type contradicts the target type set above. It is placed 50 m up, out of the
    // line of fire.
    impostors.SetElementTemplate(Object("impostor", Vector3(0.0f, 50.0f, 0.0f)).AddComponent<BoxCollider>());
    impostors.Init();
    gun->SetParts({.ropes = PoolObjectReference<Rope>(&impostors), .connectionPoint = &gun->GetTransform(), .clipIndicator = clip});

    // Opened just before the shot, so that messages from the setup don't count towards the single
    // expected line.
    const LogCapture errors(LogLevel::Error);
    // The wall is within reach and shooting is allowed, so the pool alone can be the reason for
    // the failure.
    EXPECT_FALSE(ShootAt(Wall(0)));
    ASSERT_EQ(errors.Lines().size(), 1u) << errors.All();
    EXPECT_TRUE(errors.Has("the rope pool gave no rope")) << errors.All();
    EXPECT_EQ(gun->GetCurrentRope(), nullptr);
    EXPECT_TRUE(controller->Ropes().empty());
    EXPECT_TRUE(Haptics::Record().empty());
    EXPECT_EQ(Clip(), 5);
}

TEST_F(GunTest, ControllerCutsHalfTiedOrAllRopes) {
    ASSERT_TRUE(ShootAt(Wall(0)));
    ASSERT_TRUE(ShootAt(Wall(1)));
    Rope* complete = Queue().back();
    ASSERT_TRUE(ShootAt(Wall(2)));

    controller->DestroyCurrentConnectionIfPresented();
    EXPECT_EQ(gun->GetCurrentRope(), nullptr);
    EXPECT_EQ(Queue(), std::vector<Rope*>{complete});
    // With no half-tied rope left, a second call must do nothing; above all it must not fall back
    // on the complete rope.
    controller->DestroyCurrentConnectionIfPresented();
    EXPECT_NE(complete->GetCurrentConnection(), nullptr);

    // Starts another half-tied rope, so that the next call has one of each kind to cut.
    ASSERT_TRUE(ShootAt(Wall(3)));
    controller->DestoryActiveConnections();
    EXPECT_TRUE(Queue().empty());
    EXPECT_EQ(complete->GetCurrentConnection(), nullptr);
    EXPECT_EQ(gun->GetCurrentRope(), nullptr);
    EXPECT_EQ(Clip(), 5);
}

TEST_F(GunTest, TwoShotsTieABoxToAnotherAndPullThemTogether) {
    Rigidbody& a = Box("a", Vector3(-3.0f, 0.0f, 8.0f));
    Rigidbody& b = Box("b", Vector3(3.0f, 0.0f, 8.0f));
    ASSERT_TRUE(ShootAt(a.GetPosition()));
    ASSERT_TRUE(ShootAt(b.GetPosition()));
    Rope* rope = Queue().back();
    // The second target becomes end A and the first stays at end B, as with the walls.
    EXPECT_EQ(rope->GetCurrentConnection()->pointA().originalPoint.rigidbody(), &b);
    EXPECT_EQ(rope->GetCurrentConnection()->pointB().originalPoint.rigidbody(), &a);
    const float before = Distance(a, b);
    Frames(150);
    // The centres start 6 m apart, so the rope has to bring them to less than 3 m within these
    // frames.
    EXPECT_LT(Distance(a, b), before - 3.0f);
}

TEST_F(GunTest, ShotRaisesTheGunsAndTheClassWideEventsInOrder) {
    std::vector<std::string> order;
    gun->Shooted().Subscribe([&order] { order.push_back("gun"); });
    // The callback refers to a local of this test and the list isn't tied to this gun, so the id
    // is kept for unsubscribing below.
    const SubscriptionId any = Gun::sShooted().Subscribe([&order] { order.push_back("any"); });
    ASSERT_TRUE(ShootAt(Wall(0)));
    Gun::sShooted().Unsubscribe(any);
    EXPECT_EQ(order, (std::vector<std::string>{"gun", "any"}));
}

TEST_F(GunTest, MountingASecondGunDestroysTheFirst) {
    EXPECT_EQ(hand->CurrentGun(), gun);
    EXPECT_EQ(gun->GetTransform().GetParent(), &hand->GetTransform());
    // A Ref reads as empty once its object is gone, which the plain gun pointer can't show.
    Ref<GameObject> first = &gun->GetGameObject();

    GameObject& other = Object("other gun", Vector3(4.0f, 5.0f, 6.0f));
    // The odd position and scale make it visible that mounting resets both, to zero and to one,
    // relative to the hand.
    other.GetTransform().SetLocalScale(Vector3(2.0f));
    Gun& second = other.AddComponent<Gun>();
    hand->SetGun(second);
    Frames(1);
    EXPECT_FALSE(first);
    EXPECT_EQ(hand->CurrentGun(), &second);
    EXPECT_EQ(other.GetTransform().GetLocalPosition(), Vector3(0.0f));
    EXPECT_EQ(other.GetTransform().GetLocalScale(), Vector3(1.0f));
}

TEST_F(GunTest, HandPlaysShotWalkAndJump) {
    auto* arm = AssetDatabase::Main().Load<AnimatorController>("animation/player/PlayerArm.controller.json");
    ASSERT_NE(arm, nullptr);
    Animator& animator = hand->GetGameObject().AddComponent<Animator>();
    animator.SetController(arm);
    hand->SetParts(&animator, &hand->GetTransform(), nullptr);

    ASSERT_TRUE(ShootAt(Wall(0)));
    // Read straight after the shot, before any frame lets the animator move on.
    EXPECT_TRUE(animator.GetBool("Shoot"));

    // The controller sits on the player: walking is the player moving more than 1 cm a frame.
    Transform& player = controller->GetTransform();
    struct Step {
        float move;
        float speed;
    };
    // Moves add up from the present position, so each value is the distance covered in one frame.
    // Speed is a switch, not a measure: 0.5 and 0.02 both give 1, while standing still and 0.005,
    // half a centimetre, give 0.
    for (const Step& s : {Step{0.5f, 1.0f}, Step{0.0f, 0.0f}, Step{0.005f, 0.0f}, Step{0.02f, 1.0f}}) {
        SCOPED_TRACE(s.move);
        player.SetPosition(player.GetPosition() + Vector3(s.move, 0.0f, 0.0f));
        Frames(1);
        EXPECT_EQ(animator.GetFloat("Speed"), s.speed);
    }
    // Values outside 0 to 1 are clamped: 3 gives 1, and -1 below gives 0.
    hand->SetWalkingSpeed(3.0f);
    EXPECT_EQ(animator.GetFloat("Speed"), 1.0f);
    hand->SetWalkingSpeed(-1.0f);
    EXPECT_EQ(animator.GetFloat("Speed"), 0.0f);

    hand->SetJumpState(true);
    EXPECT_TRUE(animator.GetBool("IsJumping"));
    hand->SetJumpState(false);
    EXPECT_FALSE(animator.GetBool("IsJumping"));
}

TEST_F(GunTest, ShippedGunTemplateShootsFromItsMuzzle) {
    // Opened before the load, so that errors from reading the template and from building the clone
    // are both caught.
    const LogCapture log(LogLevel::Error);
    auto* source = AssetDatabase::Main().Load<Template>("templates/Gun.json");
    ASSERT_NE(source, nullptr);
    GameObject* clone = Instantiate(*source);
    ASSERT_NE(clone, nullptr);
    Gun* shipped = clone->GetComponent<Gun>();
    ASSERT_NE(shipped, nullptr);
    EXPECT_TRUE(log.Empty()) << log.All();

    Object("wall", Vector3(0.0f, 0.0f, 5.0f)).AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f), kVector3Forward, hit));
    // Calls the gun directly with a hit, without camera or controller, so the clone has to work
    // with the parts its template gives it.
    Rope* rope = shipped->MakeConnection(hit);
    ASSERT_NE(rope, nullptr);
    const ConnectedPoint& muzzle = rope->GetCurrentConnection()->pointA();
    EXPECT_EQ(muzzle.originalPoint.agent(), shipped);
    // End A hangs on the muzzle object, while the agent that answers for it is still the gun.
    EXPECT_EQ(muzzle.originalPoint.parent()->GetGameObject().GetName(), "muzzle");
    // Compares pointers, which relies on the database giving the same object each time a path is
    // loaded.
    EXPECT_EQ(rope->GetCurrentSkin(), AssetDatabase::Main().Load<RopeSkin>("player/RopeSkinDefault.json"));
}

// Counts what the class-wide lists raise.
class AimInputPanelTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // Each handler appends its word, so one string records both the kinds and the order of
        // events. The ids are stored as down, move, drag, up, and TearDown relies on that order.
        ids = {AimInputPanel::PointerDown().Subscribe([this](const PointerEventData&) { events += "down "; }),
               AimInputPanel::PointerMove().Subscribe([this](const PointerEventData&) { events += "move "; }),
               AimInputPanel::PointerDrag().Subscribe([this](const PointerEventData&) { events += "drag "; }),
               AimInputPanel::PointerUp().Subscribe([this](const PointerEventData&) { events += "up "; })};
    }
    // The handlers capture this fixture, which GoogleTest deletes after the test, so they have to
    // leave the class-wide lists first.
    void TearDown() override {
        AimInputPanel::PointerDown().Unsubscribe(ids[0]);
        AimInputPanel::PointerMove().Unsubscribe(ids[1]);
        AimInputPanel::PointerDrag().Unsubscribe(ids[2]);
        AimInputPanel::PointerUp().Unsubscribe(ids[3]);
        PhysicsTest::TearDown();
    }
    std::string events;
    std::vector<SubscriptionId> ids;
};

TEST_F(AimInputPanelTest, DragIsAMoveWhilePressed) {
    AimInputPanel& panel = Object("panel", Vector3(0.0f)).AddComponent<AimInputPanel>();
    PointerEventData e;
    // The first move comes before any press and raises only a move. The one between down and up
    // raises a move and then a drag, and after the release it is a plain move again.
    panel.OnPointerMove(e);
    panel.OnPointerDown(e);
    panel.OnPointerMove(e);
    panel.OnPointerUp(e);
    panel.OnPointerMove(e);
    EXPECT_EQ(events, "move down move drag up move ");
}

TEST_F(AimInputPanelTest, SecondPanelIsRefusedAndTheFirstStays) {
    AimInputPanel& first = Object("panel", Vector3(0.0f)).AddComponent<AimInputPanel>();
    const LogCapture log;
    Object("second", Vector3(0.0f)).AddComponent<AimInputPanel>();
    ASSERT_EQ(log.Lines().size(), 1u) << log.All();
    EXPECT_TRUE(log.Has("AimInputPanel can't exist in more than one instance")) << log.All();
    // The refused panel must not replace the registered one.
    EXPECT_EQ(AimInputPanel::Instance(), &first);
    // Once the first is gone, a new one may register.
    Destroy(&first.GetGameObject());
    Frames(1);
    AimInputPanel& third = Object("third", Vector3(0.0f)).AddComponent<AimInputPanel>();
    EXPECT_EQ(AimInputPanel::Instance(), &third);
}

class AimUITest : public UITest {
protected:
    // In screen space, so the result can be compared directly with a pointer event's position.
    Vector2 MarkerCentre() const {
        const Rect r = marker->GetScreenRect();
        return Vector2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    }
    // Null until the test creates the marker, so MarkerCentre may be called only after that.
    RectTransform* marker = nullptr;
};

TEST_F(AimUITest, MarkerFollowsThePressedFinger) {
    RectTransform& panelRect = Element("panel", Root(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    AimInputPanel& panel = panelRect.GetGameObject().AddComponent<AimInputPanel>();
    marker = &Element("marker", panelRect.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 40});
    GameObject& markerObject = marker->GetGameObject();
    Image& image = markerObject.AddComponent<Image>();

    GameObject& host = GameObject::Create("aim");
    // Inactive while the parts are set, so that the component already has its marker when
    // activation enables it. Activation also hides the marker, as checked next.
    host.SetActive(false);
    AimUI& aim = host.AddComponent<AimUI>();
    aim.SetParts(&image, nullptr);
    host.SetActive(true);
    EXPECT_FALSE(markerObject.IsActiveSelf());

    PointerEventData e;
    e.position = Vector2(100.0f, 200.0f);
    panel.OnPointerDown(e);
    EXPECT_TRUE(markerObject.IsActiveSelf());
    EXPECT_NEAR(glm::length(MarkerCentre() - e.position), 0.0f, 1e-3f);

    e.position = Vector2(300.0f, 900.0f);
    panel.OnPointerMove(e);
    EXPECT_NEAR(glm::length(MarkerCentre() - e.position), 0.0f, 1e-3f);

    panel.OnPointerUp(e);
    EXPECT_FALSE(markerObject.IsActiveSelf());
    // A moving pointer that is not pressed leaves it hidden and where it was.
    const Vector2 before = marker->AnchoredPosition();
    e.position = Vector2(10.0f, 10.0f);
    panel.OnPointerMove(e);
    EXPECT_FALSE(markerObject.IsActiveSelf());
    EXPECT_EQ(marker->AnchoredPosition(), before);

    // Disabled, it no longer listens.
    host.SetActive(false);
    // The same call showed the marker while the host was active, so its staying hidden means the
    // press wasn't heard.
    panel.OnPointerDown(e);
    EXPECT_FALSE(markerObject.IsActiveSelf());
}

}  // namespace
}  // namespace tether::test
