/*
 * Checks what level hazards do to things that touch them and to ropes tied to them. Most contact
 * tests hand colliders straight to a dealer's trigger callbacks, then advance frames; damage is
 * attempted in those frames, and the successes come back through the dealer's event into the
 * fixture's lists. The blade floor and the death wall use real physics contacts instead. In the
 * rope tests, making a connection is what wakes the lever, saw or drone, and authored tweens carry
 * the motion on from there. The waits are therefore chosen against the authored durations, and
 * changing one means recalculating the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/math/Rotation.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/level/ActivateLever.h"
#include "game/level/Activatable.h"
#include "game/level/DamageDealer.h"
#include "game/level/DeathWall.h"
#include "game/level/Drone.h"
#include "game/level/Fan.h"
#include "game/level/IgnoreCollidersSetup.h"
#include "game/level/Saw.h"
#include "game/level/SpikeWall.h"
#include "game/level/WorldTargetTutorial.h"
#include "game/player/RopeSkin.h"
#include "game/player/StaticRopeMesh.h"
#include "tests/game/characters/RopedRobotFixture.h"
#include "tests/game/level/AuthoredHazards.h"
#include "tests/game/player/KnotTemplate.h"
#include "tweening/TweenRunner.h"

namespace tether::test {
namespace {

// Takes damage while `accepts` is set and records every attempt.
class Victim final : public Component, public IDamagable {
    TETHER_TYPE_INLINE(Victim, Component)

public:
    IDamagable* GetDamagable() override { return this; }
    Vector3 GetDamagablePosition() const override { return GetTransform().GetPosition(); }
    DamageResult TakeDamage(const Damage& damage) override {
        // Recorded before the answer is chosen, so refused attempts count here too, while the
        // dealer's event and the fixture's hits see successes alone.
        attempts.push_back(damage);
        return accepts ? DamageResult::Success(damage, false, *this) : DamageResult::Fail(damage);
    }

    bool accepts = true;
    std::vector<Damage> attempts;
};

// Objects instantiated from authored JSON, as a scene load makes them: some components take only
// authored references, and authored tweens live on runners.
class AuthoredObjects {
public:
    // Each template is kept until the fixture goes, so it outlives the object made from it.
    // Holding them by pointer keeps their addresses fixed when the vector grows.
    GameObject& FromJson(const std::string& json) {
        _templates.push_back(std::make_unique<Template>());
        _templates.back()->SetObject(nlohmann::json::parse(json));
        GameObject* object = Instantiate(*_templates.back());
        EXPECT_NE(object, nullptr);
        return *object;
    }

private:
    std::vector<std::unique_ptr<Template>> _templates;
};

class Hazards : public RobotFixture, public AuthoredObjects {
protected:
    void TearDown() override {
        // The time scale is global state, and the interval test leaves it at its last value, 0.25,
        // which would slow every later test in the process.
        Time::SetTimeScale(1.0f);
        RobotFixture::TearDown();
    }

    // All dealers made here report into the same two lists, which grow in step: hitTimes[i] is the
    // game time of hits[i]. A test that reuses them for another round has to clear both.
    DamageDealer& MakeDealer(bool useTrigger) {
        GameObject& object = GameObject::Create("Dealer");
        object.AddComponent<Rigidbody>().SetKinematic(true);
        DamageDealer& dealer = object.AddComponent<DamageDealer>();
        dealer.SetUseTrigger(useTrigger);
        dealer.DamagedDealt().Subscribe([this](const DamageResult& r) {
            hits.push_back(r);
            hitTimes.push_back(Time::TimeSinceStart());
        });
        return dealer;
    }
    // A victim whose collider sits on a child object, as on a character's limbs.
    Collider& MakeVictim(const Vector3& at, Victim** victim = nullptr) {
        // Returns the limb's collider, since that is what the trigger callbacks take; the dealer
        // has to find the Victim on the parent. The limb sits at the victim's own position, which
        // the spike wall test needs for its arm to start in front of the plane.
        GameObject& object = GameObject::Create("Victim");
        object.GetTransform().SetPosition(at);
        Victim& v = object.AddComponent<Victim>();
        if (victim) *victim = &v;
        GameObject& limb = GameObject::Create("Limb");
        limb.GetTransform().SetParent(&object.GetTransform(), false);
        return limb.AddComponent<SphereCollider>();
    }

    std::vector<DamageResult> hits;
    std::vector<double> hitTimes;
};

TEST_F(Hazards, ConstantContactIsHurtOncePerIntervalOfGameTime) {
    for (const float scale : {1.0f, 0.5f, 0.25f}) {
        SCOPED_TRACE(scale);
        hits.clear();
        hitTimes.clear();
        Time::SetTimeScale(scale);
        DamageDealer& dealer = MakeDealer(true);
        Victim* victim = nullptr;
        dealer.OnTriggerEnter(MakeVictim({1.0f, 2.0f, 3.0f}, &victim));
        const float gameFrame = scale / 60.0f;
        // About one second of game time whatever the scale: about 60 frames at scale 1 and 240 at
        // 0.25. Hits at 0, 0.2, 0.4, 0.6, 0.8 and perhaps 1.0 s make the five or six accepted
        // below.
        Frames(static_cast<int>(1.0f / gameFrame) + 1);

        ASSERT_GE(hits.size(), 5u);
        EXPECT_LE(hits.size(), 6u);
        for (std::size_t i = 1; i < hitTimes.size(); ++i) {
            const double gap = hitTimes[i] - hitTimes[i - 1];
            // The dealer acts once per frame, so a hit can come up to one game frame after the 0.2
            // s interval ends but never before it. The small tolerance covers rounding in the
            // summed time.
            EXPECT_GE(gap, 0.2 - 1e-6);
            EXPECT_LT(gap, 0.2 + gameFrame + 1e-6);
        }
        for (const DamageResult& hit : hits) {
            EXPECT_EQ(hit.victum, victim);
            EXPECT_FLOAT_EQ(hit.damage.amount, 100.0f);
            EXPECT_FALSE(hit.damage.baypassInvulnerabilityDelay);
            EXPECT_EQ(hit.damage.dealer, &dealer);
            // A trigger carries no point: the victim's own position stands in.
            EXPECT_EQ(hit.damage.position, Vector3(1.0f, 2.0f, 3.0f));
        }
        EXPECT_EQ(victim->attempts.size(), hits.size());
        ASSERT_EQ(dealer.GetLastDamageResults().size(), 1u);
        EXPECT_EQ(dealer.GetLastDamageResults()[0].victum, victim);
        // The dealer still holds its contact and would go on hurting the victim. The extra frame
        // lets the destruction go through before the next scale starts its own count.
        Destroy(&dealer.GetGameObject());
        Frames(1);
    }
}

TEST_F(Hazards, RefusedPassesAreRetriedEveryFrameUntilOneHitLands) {
    DamageDealer& dealer = MakeDealer(true);
    Victim* stubborn = nullptr;
    Victim* yielding = nullptr;
    dealer.OnTriggerEnter(MakeVictim(Vector3(0.0f), &stubborn));
    dealer.OnTriggerEnter(MakeVictim(Vector3(1.0f), &yielding));
    stubborn->accepts = false;
    yielding->accepts = false;
    Frames(5);
    // Five frames make five attempts each: a refusal starts no interval and is not kept among the
    // last results. One victim's refusal does not keep the other from being tried in the same
    // pass.
    EXPECT_EQ(stubborn->attempts.size(), 5u);
    EXPECT_EQ(yielding->attempts.size(), 5u);
    EXPECT_TRUE(hits.empty());
    EXPECT_TRUE(dealer.GetLastDamageResults().empty());

    yielding->accepts = true;
    Frames(1);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].victum, yielding);
    // One success starts the interval for everyone: no attempts until it has passed.
    Frames(6);
    // The count is the five refused passes plus the one that landed. Six frames are 0.1 s, half
    // the 0.2 s interval, so even the victim that was never hurt gets no further attempt.
    EXPECT_EQ(stubborn->attempts.size(), 6u);
    EXPECT_EQ(yielding->attempts.size(), 6u);
}

TEST_F(Hazards, ContactsComeAndGoByVictimNotByCollider) {
    DamageDealer& dealer = MakeDealer(true);
    Victim* victim = nullptr;
    Collider& limb = MakeVictim(Vector3(0.0f), &victim);
    GameObject& otherLimb = GameObject::Create("OtherLimb");
    otherLimb.GetTransform().SetParent(&victim->GetTransform(), false);
    Collider& second = otherLimb.AddComponent<SphereCollider>();

    dealer.OnTriggerEnter(limb);
    victim->GetTransform().SetPosition({0.0f, 5.0f, 0.0f});
    dealer.OnTriggerEnter(second);  // the same victim: its entry is overwritten
    // Two colliders of one victim make one entry, so a character touching with several limbs is
    // not hurt several times in one pass.
    EXPECT_EQ(dealer.CurrentDamagables(), std::vector<IDamagable*>{victim});
    Frames(1);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].damage.position, Vector3(0.0f, 5.0f, 0.0f));

    // One collider leaving removes the whole victim, although the second never reported an exit.
    // The half second that follows holds more than two intervals, enough for a leftover entry to
    // show up as another hit.
    dealer.OnTriggerExit(limb);
    EXPECT_TRUE(dealer.CurrentDamagables().empty());
    Seconds(0.5f);
    EXPECT_EQ(hits.size(), 1u) << "a victim that left is not hurt again";
}

TEST_F(Hazards, DealersIgnoreWhatTheyCannotHurtAndContactsOfTheOtherKind) {
    DamageDealer& triggerDealer = MakeDealer(true);
    GameObject& rock = GameObject::Create("Rock");
    // No object at or above the rock's collider is damagable, so the contact is dropped on entry
    // instead of being tried every frame.
    triggerDealer.OnTriggerEnter(rock.AddComponent<SphereCollider>());
    EXPECT_TRUE(triggerDealer.CurrentDamagables().empty());

    DamageDealer& collisionDealer = MakeDealer(false);
    // This victim could be hurt, but the dealer is set to collisions and the contact arrives as a
    // trigger, so the kind of contact alone rules it out.
    collisionDealer.OnTriggerEnter(MakeVictim(Vector3(0.0f)));
    EXPECT_TRUE(collisionDealer.CurrentDamagables().empty());
    Frames(3);
    EXPECT_TRUE(hits.empty());
}

TEST_F(Hazards, VictimDestroyedInContactIsForgotten) {
    DamageDealer& dealer = MakeDealer(true);
    Victim* victim = nullptr;
    dealer.OnTriggerEnter(MakeVictim(Vector3(0.0f), &victim));
    Frames(1);
    Destroy(&victim->GetGameObject());
    // No exit is reported for the destroyed victim, so the dealer has to drop the entry itself.
    // Two more intervals pass here, in which a stale entry would be used. The recorded hit still
    // holds the old victim pointer, so the test reads the count and not the hit.
    Seconds(0.5f);
    EXPECT_TRUE(dealer.CurrentDamagables().empty());
    EXPECT_EQ(hits.size(), 1u);
}

TEST_F(Hazards, HazardsRefuseDamageThemselves) {
    DamageDealer& dealer = MakeDealer(false);
    GameObject& wallObject = GameObject::Create("Wall");
    wallObject.AddComponent<Rigidbody>();
    wallObject.AddComponent<BoxCollider>();
    // Added after the body and the collider because it changes both: the checks at the end find
    // the body kinematic and the collider a trigger, neither of which was set here.
    DeathWall& wall = wallObject.AddComponent<DeathWall>();
    for (IDamagable* hazard : std::vector<IDamagable*>{&dealer, &wall}) {
        EXPECT_EQ(hazard->GetDamagable(), hazard);
        EXPECT_FALSE(hazard->TakeDamage(Damage::Infinity()));
    }
    EXPECT_TRUE(wallObject.GetComponent<Rigidbody>()->IsKinematic());
    EXPECT_TRUE(wallObject.GetComponent<BoxCollider>()->IsTrigger());
}

TEST_F(Hazards, RobotStandingOnABladeLosesHealth) {
    GameObject& floor = GameObject::Create("BladeFloor");
    floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    floor.AddComponent<Rigidbody>().SetKinematic(true);
    floor.AddComponent<BoxCollider>().SetSize({40.0f, 1.0f, 40.0f});
    DamageDealer& dealer = floor.AddComponent<DamageDealer>();
    // At 10 a hit and one hit per 0.2 s, the robot loses about 60 of its 100 at most in the second
    // below. It stays alive, so health must equal 100 minus 10 for each reported hit.
    dealer.SetDamageAmount(10.0f);
    dealer.DamagedDealt().Subscribe([this](const DamageResult& r) { hits.push_back(r); });

    DamagableCharacter& health = HealthOf(SpawnRobot());
    Seconds(1.0f);
    ASSERT_FALSE(hits.empty());
    EXPECT_FLOAT_EQ(health.CurrentHealth(), 100.0f - 10.0f * float(hits.size()));
    for (const DamageResult& hit : hits) {
        EXPECT_EQ(hit.victum, &health);
        EXPECT_NEAR(hit.damage.position.y, 0.0f, 0.2f) << "the first contact point, on the floor's top";
    }
}

TEST_F(Hazards, DeathWallKillsAnInvulnerableRobot) {
    MakeFloor();
    Character& robot = SpawnRobot();
    DamagableCharacter& health = HealthOf(robot);
    // The first hit starts the invulnerability and the second proves it is in force. Without that
    // proof the wall's kill would not show that it gets past the delay.
    ASSERT_TRUE(health.TakeDamage({10.0f, false, Vector3(0.0f), nullptr}));
    ASSERT_FALSE(health.TakeDamage({10.0f, false, Vector3(0.0f), nullptr})) << "the robot should be invulnerable now";

    GameObject& wallObject = GameObject::Create("DeathWall");
    wallObject.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    wallObject.AddComponent<Rigidbody>();
    // A 3 m cube centred at y 1 reaches from -0.5 to 2.5, so the robot is inside it from the start
    // and two frames are enough for the contact.
    wallObject.AddComponent<BoxCollider>().SetSize(Vector3(3.0f));
    wallObject.AddComponent<DeathWall>();
    // Something with nothing to kill falls in too.
    GameObject& rock = GameObject::Create("Rock");
    rock.GetTransform().SetPosition({0.5f, 1.0f, 0.5f});
    rock.AddComponent<Rigidbody>();
    rock.AddComponent<SphereCollider>();
    Frames(2);
    EXPECT_TRUE(health.Dead());
    EXPECT_LE(health.CurrentHealth(), 0.0f);
}

TEST_F(Hazards, SpikeWallPinsEveryBodyOfWhatItsDealerHurtForGood) {
    DamageDealer& dealer = MakeDealer(true);
    GameObject& wallObject = GameObject::Create("SpikeWall");
    SpikeWall& wall = wallObject.AddComponent<SpikeWall>();
    wall.SetNormalPlane(&wallObject.GetTransform());  // through the origin, facing +z
    wall.SetDamageDealer(&dealer);

    // Without gravity the pull of the wall is the only thing that can move these bodies, so any
    // velocity found later comes from it.
    auto floatingBody = [](GameObject& object) {
        Rigidbody& body = object.AddComponent<Rigidbody>();
        body.SetUseGravity(false);
        return &body;
    };
    Victim* hurt = nullptr;
    Collider& limb = MakeVictim({1.0f, 2.0f, 5.0f}, &hurt);
    Rigidbody* torso = floatingBody(hurt->GetGameObject());
    Rigidbody* arm = floatingBody(limb.GetGameObject());
    Victim* onWall = nullptr;
    Collider& flatLimb = MakeVictim({3.0f, 0.0f, 0.0f}, &onWall);
    Rigidbody* flat = floatingBody(onWall->GetGameObject());
    Victim* spared = nullptr;
    MakeVictim({-2.0f, 0.0f, 5.0f}, &spared);
    Rigidbody* untouched = floatingBody(spared->GetGameObject());

    dealer.OnTriggerEnter(limb);
    dealer.OnTriggerEnter(flatLimb);
    Frames(1);
    // Pinning starts with the hit, not with the contact: the one frame before this exit is enough,
    // and the pull has to go on without the dealer's entry.
    dealer.OnTriggerExit(limb);  // pinned even after it leaves the blades
    Seconds(0.3f);

    // The pull runs along the plane's normal alone. These bodies start at x 1 and y 2, so a pull
    // towards the wall object's position would show up as sideways speed.
    for (Rigidbody* body : {torso, arm}) {
        EXPECT_LT(body->GetPosition().z, 5.0f);
        EXPECT_LT(body->GetVelocity().z, 0.0f);
        EXPECT_NEAR(body->GetVelocity().x, 0.0f, 1e-4f);
        EXPECT_NEAR(body->GetVelocity().y, 0.0f, 1e-4f);
    }
    // On the plane the pull has no direction: no force, nothing undefined.
    EXPECT_EQ(flat->GetVelocity(), Vector3(0.0f));
    EXPECT_EQ(untouched->GetVelocity(), Vector3(0.0f));
    // The victim on the plane stays in contact for 0.3 s, longer than the 0.2 s interval, so it is
    // hurt a second time and must still be listed once. The order is that of the first hits.
    EXPECT_EQ(wall.Pinned(), (std::vector<IDamagable*>{hurt, onWall}));
}

TEST_F(Hazards, FanSpinsAboutItsOwnAxisUpToItsCap) {
    GameObject& object = GameObject::Create("Fan");
    object.GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), kVector3Up));
    Rigidbody& body = object.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    Fan& fan = object.AddComponent<Fan>();
    fan.SetRigidbody(&body);
    // The torque is in the fan's own frame. Turned 90 degrees about y, its local z points along
    // world x; a torque applied in world space would spin it about z and make the dot product
    // below 0.
    fan.SetRelativeTorque({0.0f, 0.0f, 50.0f});
    Seconds(2.0f);

    const Vector3 spin = body.GetAngularVelocity();
    const Vector3 axis = glm::angleAxis(glm::radians(90.0f), kVector3Up) * kVector3Forward;  // world +x
    EXPECT_NEAR(glm::length(spin), 5.0f, 0.05f);
    EXPECT_NEAR(glm::dot(glm::normalize(spin), axis), 1.0f, 1e-3f);
    EXPECT_EQ(fan.GetRopetAgent(), &fan);
}

TEST_F(Hazards, CollidersOfOneListStopCollidingWithEveryOneOfTheOther) {
    GameObject& root = FromJson(R"({"name": "Gate", "children": [
        {"name": "A1", "components": [{"type": "BoxCollider", "id": "a1"}]},
        {"name": "A2", "components": [{"type": "SphereCollider", "id": "a2"}]},
        {"name": "B1", "components": [{"type": "BoxCollider", "id": "b1"}]},
        {"name": "B2", "components": [{"type": "BoxCollider", "id": "b2"}]}],
        "components": [{"type": "IgnoreCollidersSetup",
                        "collidersA": [{"ref": "a1"}, {"ref": "a2"}], "collidersB": [{"ref": "b1"}]}]})");
    // Children keep their authored order, so the indices 0 to 3 stand for A1, A2, B1 and B2. B2 is
    // in neither list and serves as the control.
    auto collider = [&root](int child) -> Collider& {
        return *root.GetTransform().Children()[std::size_t(child)]->GetGameObject().GetComponent<Collider>();
    };
    Collider &a1 = collider(0), &a2 = collider(1), &b1 = collider(2), &b2 = collider(3);
    EXPECT_TRUE(Physics::GetIgnoreCollision(a1, b1));
    EXPECT_TRUE(Physics::GetIgnoreCollision(a2, b1));
    EXPECT_FALSE(Physics::GetIgnoreCollision(a1, a2)) << "colliders of the same list still collide";
    EXPECT_FALSE(Physics::GetIgnoreCollision(a1, b2));
}

TEST_F(Hazards, WorldTargetPromptHidesBeforeItsFirstFrameUnlessShownAtStart) {
    for (const bool atStart : {false, true}) {
        SCOPED_TRACE(atStart);
        GameObject& root = FromJson(atStart ? R"({"name": "Prompt", "children": [{"name": "Canvas", "id": "canvas"}],
                "components": [{"type": "WorldTargetTutorial", "canvas": {"ref": "canvas"}, "activateAtStart": true}]})"
                                            : R"({"name": "Prompt", "children": [{"name": "Canvas", "id": "canvas"}],
                "components": [{"type": "WorldTargetTutorial", "canvas": {"ref": "canvas"}}]})");
        WorldTargetTutorial& prompt = *root.GetComponent<WorldTargetTutorial>();
        ASSERT_NE(prompt.Canvas(), nullptr);
        Frames(1);
        EXPECT_EQ(prompt.Canvas()->IsActiveSelf(), atStart);
        // Run from both starting states, so showing a prompt that is already visible has to leave
        // it visible, and hiding works after either start.
        prompt.Activate();
        EXPECT_TRUE(prompt.Canvas()->IsActiveSelf());
        prompt.Deactivate();
        EXPECT_FALSE(prompt.Canvas()->IsActiveSelf());
    }
}

// The wall's own runner reports the end of the run a lever started, once: a later run of the
// same runner by anything else is not the lever's.
TEST_F(Hazards, MovingWallCompletesWhenTheRunALeverStartedEnds) {
    GameObject& object = FromJson(WallJson("", 0, Vector3(0.0f, 1.0f, 0.0f), 0.5f));
    MovingWall& wall = *object.GetComponent<MovingWall>();
    int completions = 0;
    wall.ActivationCompleted().Subscribe([&completions] { ++completions; });

    wall.OnLeverActivate();
    // Half of the 0.5 s run: the wall has gone from y 1 to -1 and is about to turn. The next wait
    // brings the total to 0.55 s, just past the end.
    Seconds(0.25f);
    EXPECT_NEAR(object.GetTransform().GetPosition().y, -1.0f, 0.1f) << "sunk at the turn";
    EXPECT_EQ(completions, 0);
    Seconds(0.3f);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(object.GetTransform().GetPosition().y, 1.0f, 1e-4f) << "back up";

    // Starts the runner directly, without the lever call. The wait is twice the run's length, so a
    // wall still listening from the first run would count a second completion.
    object.GetComponent<TweenRunner>()->Run();
    Seconds(1.0f);
    EXPECT_EQ(completions, 1);

    MovingWall& still = GameObject::Create("Still").AddComponent<MovingWall>();
    still.ActivationCompleted().Subscribe([&completions] { ++completions; });
    still.OnLeverActivate();  // without a runner nothing moves and nothing completes
    Seconds(1.0f);
    EXPECT_EQ(completions, 1);
}

class RopedHazards : public RopedRobotFixture, public AuthoredObjects {
protected:
    // A rope from a post to `agent`'s object.
    Rope& TieTo(Component& agent, bool finite) {
        // Each call takes another rope from the pool, so ropes tied to the same agent are
        // independent. The connection itself tells the agent about the rope; a rope that is not
        // finite stands for one still running from the gun.
        Rope& rope = TakeRope();
        const Vector3 at = agent.GetTransform().GetPosition();
        rope.MakeConnection(ConnectionPoint::Static(&agent.GetTransform(), at, kVector3Up), Post(at + Vector3(0.0f, 0.0f, 4.0f)),
                            finite);
        return rope;
    }
    // A gate of GateJson at the origin; its lever counts its activations.
    ActivateLever& MakeGate(bool retract, const std::vector<float>& wallSeconds) {
        GameObject& gate = FromJson(GateJson("", Vector3(0.0f), retract, wallSeconds));
        ActivateLever& lever = *gate.GetComponentInChildren<ActivateLever>();
        lever.Activated().Subscribe([this] { ++activations; });
        // The handle is the lever's first authored child, ahead of the prompt. Making another gate
        // points this at the new handle, while the activation count runs on.
        handle = &lever.GetTransform().Children().front()->GetGameObject().GetTransform();
        return lever;
    }
    // About z, in (-180, 180].
    float HandleAngle() const {
        const float z = ToEulerDegrees(handle->GetRotation()).z;
        // Brings angles above 180 down by a full turn, so a handle read as 320 degrees compares as
        // the authored -40.
        return z > 180.0f ? z - 360.0f : z;
    }

    Transform* handle = nullptr;
    int activations = 0;
};

TEST_F(RopedHazards, OnlyTheFirstFiniteRopePullsALever) {
    ActivateLever& lever = MakeGate(true, {0.5f});
    TieTo(lever, false);
    EXPECT_FALSE(lever.Active()) << "a half-tied rope never pulls";
    Rope& first = TieTo(lever, true);
    // No frame runs in this test, so the lever has to react within the call that makes the
    // connection.
    EXPECT_TRUE(lever.Active());
    Rope& second = TieTo(lever, true);
    EXPECT_EQ(lever.LastRope(), &first);
    EXPECT_EQ(activations, 1);
    // The lever ignores the second rope but does not untie it.
    EXPECT_NE(second.GetCurrentConnection(), nullptr);
}

// Driven by the authored tweens alone: the walls sink and come back, and a retracting lever
// springs back and lets its rope go once the slower wall is up again.
TEST_F(RopedHazards, LeverLetsItsRopeGoOnlyOnceEveryWallIsBackAndItRetracts) {
    struct Case {
        bool retract;
        std::vector<float> walls;
        bool releases;
    };
    // The third case has no walls, so no completion ever arrives and the lever keeps its rope
    // although it is set to retract.
    for (const Case& c : {Case{true, {0.4f, 0.8f}, true}, Case{false, {0.4f, 0.8f}, false}, Case{true, {}, false}}) {
        SCOPED_TRACE(testing::Message() << "retract " << c.retract << ", walls " << c.walls.size());
        ActivateLever& lever = MakeGate(c.retract, c.walls);
        // The handle is authored at 20 degrees. Reading 0 before any frame has run shows that the
        // lever itself moved it to the end pose of its expand tween.
        EXPECT_NEAR(HandleAngle(), 0.0f, 1e-3f) << "created in its released pose";
        Rope& rope = TieTo(lever, true);
        ASSERT_TRUE(lever.Active());
        Seconds(0.3f);
        EXPECT_NEAR(HandleAngle(), -40.0f, 1e-3f) << "pulled";
        Seconds(0.3f);
        EXPECT_TRUE(lever.Active()) << "the slower wall is still moving";
        // The total is now 1.1 s: the slower wall is back at 0.8 s and the 0.2 s expand tween ends
        // at about 1.0 s.
        Seconds(0.5f);  // both walls are back; the expand tween has run
        EXPECT_EQ(lever.Active(), !c.releases);
        EXPECT_EQ(rope.GetCurrentConnection() == nullptr, c.releases);
        EXPECT_EQ(lever.LastRope() == nullptr, c.releases);
        EXPECT_NEAR(HandleAngle(), c.releases ? 0.0f : -40.0f, 1e-3f);
        Destroy(&lever.GetGameObject());
        Frames(1);
    }
}

TEST_F(RopedHazards, PulledAgainALeverCountsEachCompletionOnce) {
    ActivateLever& lever = MakeGate(true, {0.4f, 0.8f});
    for (int pull = 0; pull < 2; ++pull) {
        SCOPED_TRACE(pull);
        Rope& rope = TieTo(lever, true);
        ASSERT_TRUE(lever.Active());
        Seconds(0.6f);
        // Only the 0.4 s wall has finished. If the first pull's subscriptions were still in place,
        // its completion would count twice in the second round, reach two and spring the lever too
        // early.
        EXPECT_TRUE(lever.Active()) << "one wall of two is done";
        Seconds(0.5f);
        EXPECT_FALSE(lever.Active());
        EXPECT_EQ(rope.GetCurrentConnection(), nullptr);
    }
    EXPECT_EQ(activations, 2);
}

TEST_F(RopedHazards, SawWindsEachTiedRopeOnItsHubAndUnwindsItWithTheRope) {
    Template winding;
    AuthorKnot(winding, "winding");
    GameObject& sawObject = GameObject::Create("Saw");
    sawObject.GetTransform().SetPosition({2.0f, 1.0f, 0.0f});
    GameObject& hub = GameObject::Create("Hub");
    hub.GetTransform().SetParent(&sawObject.GetTransform(), false);
    hub.GetTransform().SetLocalPosition({0.0f, 0.5f, 0.0f});
    Saw& saw = sawObject.AddComponent<Saw>();
    saw.SetRotationRopeMesh(&winding);
    saw.SetRotationalModelsParent(&hub.GetTransform());
    EXPECT_TRUE(saw.GetConnectionConfig().ForceHideAnchorPoint);

    Rope& rope = TakeRope();
    ASSERT_NE(rope.GetCurrentSkin(), nullptr);
    // A precondition, not a result: a skin that brings its own mesh would replace the winding
    // given to the saw above.
    ASSERT_FALSE(rope.GetCurrentSkin()->OverrideSawStaticMesh()) << "the shipped skin is expected to use the saw's own mesh";
    const Vector3 tiedAt(2.7f, 1.5f, 0.0f);
    rope.MakeConnection(ConnectionPoint::Static(&sawObject.GetTransform(), tiedAt, kVector3Up), Post({-3.0f, 1.0f, 0.0f}),
                        true);
    const std::vector<Component*> windings = saw.WindingsOf(rope);
    ASSERT_EQ(windings.size(), 1u);
    Transform& t = windings[0]->GetTransform();
    EXPECT_EQ(t.GetParent(), &hub.GetTransform());
    // The hub is at (2, 1 + 0.5, 0) and the rope is tied at (2.7, 1.5, 0), which is (0.7, 0, 0)
    // seen from the hub. The winding therefore sits at the tie point, not at the hub's centre.
    EXPECT_NEAR(t.GetLocalPosition().x, 0.7f, 1e-4f);
    EXPECT_NEAR(t.GetLocalPosition().y, 0.0f, 1e-4f);

    rope.DestroyConnection();
    Frames(1);
    EXPECT_TRUE(saw.WindingsOf(rope).empty());
    EXPECT_TRUE(hub.GetTransform().Children().empty());
}

// Idle, then Preparing for as long as the authored preparation runs, then Flying until the
// flight timer lets the rope go, then Released where it stopped.
TEST_F(RopedHazards, DroneCarriesTheFirstFiniteRopeUpOnceItsPreparationEnds) {
    GameObject& object = FromJson(DroneJson("", Vector3(0.0f, 3.0f, 0.0f), 0.5f));
    Drone& drone = *object.GetComponent<Drone>();
    Transform& model = object.GetTransform().Children().front()->GetGameObject().GetTransform();
    const Collider& body = *model.GetGameObject().GetComponent<Collider>();

    TieTo(drone, false);
    EXPECT_FALSE(drone.Activated()) << "a half-tied rope is not carried";
    EXPECT_TRUE(body.IsEnabled());
    Rope& carried = TieTo(drone, true);
    // A second finite rope on a drone that already carries one; the checks below find the first
    // still in place.
    TieTo(drone, true);
    EXPECT_TRUE(drone.Activated());
    EXPECT_EQ(drone.LastRope(), &carried);
    EXPECT_FALSE(body.IsEnabled());
    Seconds(0.25f);
    EXPECT_GT(model.GetLocalScale().x, 1.2f) << "the preparation pulses the model";
    Seconds(0.2f);
    EXPECT_FALSE(drone.FlyingOff());
    EXPECT_NEAR(object.GetTransform().GetPosition().y, 3.0f, 1e-5f) << "no flight while preparing";

    int frames = 0;
    for (; frames < 12 && !drone.FlyingOff(); ++frames) Frames(1);
    EXPECT_TRUE(drone.FlyingOff()) << "the preparation's end starts the flight";
    // 0.45 s, or 27 frames, have passed of the 0.5 s preparation, which is 30. Three more should
    // end it, with one to spare; the loop's limit of 12 just keeps a failure from hanging.
    EXPECT_LE(frames, 4);
    EXPECT_NEAR(model.GetLocalScale().x, 1.0f, 1e-4f);
    // At 4 m/s² the top speed of 2 m/s is reached after 0.5 s and 0.5 m; the other 0.2 s add 0.4
    // m, which puts the drone near y 3.9.
    Seconds(0.7f);
    EXPECT_FLOAT_EQ(drone.CurrentSpeed(), 2.0f) << "capped at the top speed";
    EXPECT_GT(object.GetTransform().GetPosition().y, 3.5f);
    // 1.1 s into the flight, past the 1 s after which the rope is let go.
    Seconds(0.4f);
    EXPECT_FALSE(drone.Activated());
    EXPECT_EQ(carried.GetCurrentConnection(), nullptr);
    const float stoppedAt = object.GetTransform().GetPosition().y;
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(object.GetTransform().GetPosition().y, stoppedAt);
    EXPECT_FALSE(body.IsEnabled()) << "colliders stay off after the flight";
    // The bobbing moves the model inside the drone, so it can go on while the drone's own height
    // stays fixed.
    EXPECT_LE(std::abs(model.GetLocalPosition().y), 0.3f + 1e-5f);
    EXPECT_NE(model.GetLocalPosition().y, 0.0f) << "still bobbing";
}

TEST_F(RopedHazards, DroneWithoutAPreparationFliesAtOnceAndOneDestroyedPreparingNeverDoes) {
    GameObject& bare = FromJson(DroneJson("", Vector3(0.0f, 3.0f, 0.0f), 0.0f));
    TieTo(*bare.GetComponent<Drone>(), true);
    // With no preparation tween to wait for, the flight begins inside the call that ties the rope,
    // before any frame.
    EXPECT_TRUE(bare.GetComponent<Drone>()->FlyingOff());

    GameObject& doomed = FromJson(DroneJson("", Vector3(4.0f, 3.0f, 0.0f), 0.5f));
    Rope& rope = TieTo(*doomed.GetComponent<Drone>(), true);
    // Five frames are about 0.08 s, well inside the 0.5 s preparation, so the drone is destroyed
    // with its tween running and the flight still to come.
    Frames(5);
    Destroy(&doomed);
    Seconds(2.0f);  // past the preparation and the flight: nothing runs on the destroyed drone
    EXPECT_NE(rope.GetCurrentConnection(), nullptr) << "no flight timer released it";
}

}  // namespace
}  // namespace tether::test
