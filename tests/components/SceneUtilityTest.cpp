// Particles that follow a target, the singleton, the safe-area fitter, the frame-rate setter,
// world-space UI and the state-machine parameter setter.
#include <gtest/gtest.h>

#include "components/FramerateAdjuster.h"
#include "components/ModularSingleton.h"
#include "components/ParticlesTargetFollow.h"
#include "components/SafeAreaFitter.h"
#include "components/SetParameter.h"
#include "components/WorldUI.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "mvvm/DataModel.h"
#include "mvvm/PropertyMembers.h"
#include "tests/support/EngineTest.h"

namespace tether {
namespace {

class SceneUtilityTest : public test::EngineTest {};

// The particle count is held between 0 and 512 and the lifetime fraction between 0 and 1. Each
// list has a value above the range, one below it and one inside, which must come through
// unchanged.
TEST_F(SceneUtilityTest, ParticleCountAndLifetimeAreClamped) {
    GameObject& g = GameObject::Create("Coins");
    g.AddComponent<ParticleSystem>();
    auto& follow = g.AddComponent<ParticlesTargetFollow>();
    // The first entry spells out its type, which lets the plain braces after it become pairs of
    // the same type.
    for (auto [in, out] : {std::pair{600, 512}, {-1, 0}, {80, 80}}) {
        follow.SetMaxParticlesCount(in);
        EXPECT_EQ(follow.maxParticlesCount(), out) << in;
    }
    for (auto [in, out] : {std::pair{1.5f, 1.0f}, {-0.5f, 0.0f}, {0.4f, 0.4f}}) {
        follow.SetFollowFromLifetime(in);
        EXPECT_FLOAT_EQ(follow.followFromLifetime(), out) << in;
    }
}

// An emitter of a few slow, long-lived particles at the origin and a target at x = 10.
class FollowTest : public SceneUtilityTest {
protected:
    // No emission rate and no play on awake mean that particles appear only when a test calls
    // `Play`. They have no start speed, so a change in x comes from the follow component. World
    // simulation space makes their positions directly comparable with the target, and a life of
    // one second makes the age easy to count in frames.
    FollowTest() : host(GameObject::Create("Emitter")) {
        host.SetActive(false);
        ps = &host.AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->looping = false;
        ps->rateOverTime = 0.0f;
        ps->startSpeed = 0.0f;
        ps->startLifetime = 1.0f;
        ps->shape = ParticleShape::Point;
        ps->simulationSpace = ParticleSimulationSpace::World;
        follow = &host.AddComponent<ParticlesTargetFollow>();
        GameObject& t = GameObject::Create("Target");
        t.GetTransform().SetPosition(Vector3(10, 0, 0));
        follow->SetTarget(&t.GetTransform());
        host.SetActive(true);
    }
    // Returns -1 when there are no particles. No test expects a value near that, so a particle
    // that is missing or already dead fails the check instead of passing as unmoved.
    float FirstX() const { return ps->Particles().empty() ? -1.0f : ps->Particles()[0].position.x; }
    GameObject& host;
    ParticleSystem* ps = nullptr;
    ParticlesTargetFollow* follow = nullptr;
};

// At 60 frames a second, 42 frames make an age of 0.7. Following starts at 0.2 by default, so the
// follow phase is (0.7 - 0.2) / 0.8 = 0.625 done, and with a linear curve x is a little over 6.
TEST_F(FollowTest, ParticlesReachTheTargetAlongTheCurve) {
    EXPECT_TRUE(follow->hasValidPositionSource());
    follow->SetPositionOverLifetime(AnimationCurve::Linear(0, 0, 1, 1));
    follow->Play(1);
    Frames(6);  // a tenth of the life: still free
    EXPECT_NEAR(FirstX(), 0.0f, 1e-4f);
    Frames(36);  // past 0.2 + 0.8 * 0.5: more than halfway
    EXPECT_GT(FirstX(), 5.0f);
    EXPECT_LT(FirstX(), 10.0f);
}

// Following would begin only at the very end of the life. 55 of its 60 frames are run, so the
// particle is still alive when it is read.
TEST_F(FollowTest, WithFollowFromLifetimeOneNothingMoves) {
    follow->SetFollowFromLifetime(1.0f);
    follow->Play(1);
    Frames(55);
    EXPECT_NEAR(FirstX(), 0.0f, 1e-4f);
}

// A curve value of 1 means at the target and 3 would mean x = 30, but the value is capped at 2, so
// the particle lands at 20. Following from lifetime 0 makes this visible after two frames.
TEST_F(FollowTest, ACurveOfThreeMovesOnlyTwiceTheDistance) {
    follow->SetPositionOverLifetime(AnimationCurve::Constant(0, 1, 3.0f));
    follow->SetFollowFromLifetime(0.0f);
    follow->Play(1);
    Frames(2);
    EXPECT_NEAR(FirstX(), 20.0f, 1e-3f);
}

// Whether a source is valid depends on the chosen type. Scripted needs the callback, which
// receives the target and here returns a point 5 above it. CameraToCamera needs cameras, and none
// are set, so it is invalid although the callback is still there.
TEST_F(FollowTest, ScriptedTargetsNeedTheirCallback) {
    follow->SetPositionOverrideType(ParticlesTargetFollow::PositionOverrideType::Scripted);
    EXPECT_FALSE(follow->hasValidPositionSource());
    follow->positionOverride = [](Transform& t) { return t.GetPosition() + Vector3(0, 5, 0); };
    EXPECT_TRUE(follow->hasValidPositionSource());
    EXPECT_EQ(follow->finalTargetPosition(), Vector3(10, 5, 0));
    follow->SetPositionOverrideType(ParticlesTargetFollow::PositionOverrideType::CameraToCamera);
    EXPECT_FALSE(follow->hasValidPositionSource());
}

// The two cameras differ only by 100 along x, so a point at the same place in the view and at the
// same depth moves by exactly that much.
TEST_F(SceneUtilityTest, CameraToCameraKeepsTheViewportPoint) {
    Camera& a = GameObject::Create("World").AddComponent<Camera>();
    Camera& b = GameObject::Create("UI").AddComponent<Camera>();
    b.GetTransform().SetPosition(Vector3(100, 0, 0));
    const Vector3 p(1, 2, 10);
    const Vector3 moved = ParticlesTargetFollow::ConvertWorldPositionBetweenCameras(p, a, b);
    EXPECT_NEAR(glm::length(moved - (p + Vector3(100, 0, 0))), 0.0f, 1e-3f);
    // With a plane at z = 5 the depth of the point is no longer kept. The ray from the second
    // camera at x = 100 through (101, 2, 10) meets the plane halfway, at x = 100.5.
    const Vector3 onPlane = ParticlesTargetFollow::ConvertWorldPositionBetweenCameras(p, a, b, Vector3(0, 0, 5));
    EXPECT_NEAR(onPlane.z, 5.0f, 1e-3f);
    EXPECT_NEAR(onPlane.x, 100.5f, 1e-3f);  // half the way along the same ray
}

TEST_F(SceneUtilityTest, ASecondSingletonWithTheSameSlotDestroysItself) {
    DataModel model;
    auto& slot = model.AddMember<ComponentProperty>({}, "Audio");
    // The object is inactive while the slot is assigned, because the singleton claims its slot on
    // waking. Woken earlier, it would have no slot to look at.
    auto make = [&](const char* name) -> ModularSingleton& {
        GameObject& g = GameObject::Create(name);
        g.SetActive(false);
        auto& s = g.AddComponent<ModularSingleton>();
        s.identifier().SetReference(&slot);
        g.SetActive(true);
        return s;
    };
    ModularSingleton& first = make("First");
    EXPECT_EQ(slot.Value().Get(), &first);
    // The slot is already taken, so the newcomer marks its own object for destruction and leaves
    // the slot alone. The object still exists until the frame ends, so `second` may be read here
    // but not after `Frames(1)`.
    ModularSingleton& second = make("Second");
    EXPECT_TRUE(second.GetGameObject().IsDestroying());
    EXPECT_EQ(slot.Value().Get(), &first);
    // Now the second object is really gone, and its teardown must not have cleared a slot that
    // belongs to the first. Only the owner empties it, as the last check shows.
    Frames(1);
    EXPECT_EQ(slot.Value().Get(), &first);
    engine->DestroyImmediate(first.GetGameObject());
    EXPECT_EQ(slot.Value().Get(), nullptr);
}

TEST_F(SceneUtilityTest, SafeAreaBecomesTheAnchors) {
    Screen::SetSize(1000, 2000);
    // The area runs from y = 100 to 1900 on a screen 2000 high, giving anchors of 0.05 and 0.95.
    // It spans the full width, so x goes from 0 to 1. The anchors are read with no frame in
    // between, so waking alone must apply them.
    Screen::SetSafeArea(Rect{0, 100, 1000, 1800});
    GameObject& g = GameObject::Create("Safe");
    g.SetActive(false);
    auto& rt = g.AddComponent<RectTransform>();
    g.AddComponent<SafeAreaFitter>();
    g.SetActive(true);
    EXPECT_EQ(rt.AnchorMin(), Vector2(0.0f, 0.05f));
    EXPECT_EQ(rt.AnchorMax(), Vector2(1.0f, 0.95f));
    // The screen is shared between tests, so the custom area is withdrawn at the end.
    Screen::SetSafeArea(Rect{0, 0, 0, 0});
}

// Requests are held between 12 and 144. The field is filled in before the object is activated,
// since the rate is applied on waking. Each round uses a new object, and the latest one to wake
// decides the application's rate.
TEST_F(SceneUtilityTest, FramerateIsSetWithinItsRange) {
    for (auto [in, out] : {std::pair{30, 30}, {500, 144}, {1, 12}}) {
        GameObject& g = GameObject::Create("Fps");
        g.SetActive(false);
        g.AddComponent<FramerateAdjuster>().targetFramerate = in;
        g.SetActive(true);
        EXPECT_EQ(Application::TargetFrameRate(), out) << in;
    }
}

TEST_F(SceneUtilityTest, WorldUIStaysParallelToTheScreenOrFacesAwayFromTheCamera) {
    Camera& camera = GameObject::Create("Camera").AddComponent<Camera>();
    camera.GetTransform().SetPosition(Vector3(0, 0, -10));
    GameObject& label = GameObject::Create("Label");
    label.GetTransform().SetPosition(Vector3(5, 0, 0));
    auto& ui = label.AddComponent<WorldUI>();
    ui.SetCamera(&camera);
    Frames(1);
    // The label stands 5 to the side of the camera's axis, yet its forward must equal the
    // camera's. Turning it towards the camera position would give a slanted direction instead.
    EXPECT_NEAR(glm::length(label.GetTransform().Forward() - camera.GetTransform().Forward()), 0.0f, 1e-4f);
    ui.SetMode(WorldUI::Mode::LookAtCamera);
    Frames(1);
    // In this mode the forward points from the camera through the label: (5, 0, 0) - (0, 0, -10) =
    // (5, 0, 10), normalized.
    EXPECT_NEAR(glm::length(label.GetTransform().Forward() - glm::normalize(Vector3(5, 0, 10))), 0.0f, 1e-4f);
}

TEST_F(SceneUtilityTest, SetParameterActsOnlyInItsMoments) {
    AnimatorController controller;
    controller.AddParameter("Open", AnimatorParameterType::Bool);
    controller.AddParameter("Hit", AnimatorParameterType::Trigger);
    Animator& animator = GameObject::Create("Door").AddComponent<Animator>();
    animator.SetController(&controller);
    // The behaviours are driven by hand without any animator state: fill in the fields, call
    // `OnCreate`, then call the state callbacks with an empty state info.
    SetParameter open;
    open._parameterName = "Open";
    open._boolValue = true;
    // The moments are stored as an unsigned number, hence the cast. With only exit selected,
    // entering must leave the parameter untouched.
    open._setContext = std::uint32_t(SetParameter::SetContext::OnStateExit);
    open.OnCreate();
    open.OnStateEnter(animator, {});
    EXPECT_FALSE(animator.GetBool("Open"));
    open.OnStateExit(animator, {});
    EXPECT_TRUE(animator.GetBool("Open"));

    // The moment is left at its default here, which includes entering the state.
    SetParameter hit;
    hit._parameterName = "Hit";
    hit._parameterType = SetParameter::ParameterType::Trigger;
    hit.OnCreate();
    hit.OnStateEnter(animator, {});
    EXPECT_TRUE(animator.GetBool("Hit"));
    // Changed after `OnCreate` and still obeyed, so the flag is read at each callback. Entering
    // now clears the trigger instead of setting it.
    hit._resetTrigger = true;
    hit.OnStateEnter(animator, {});
    EXPECT_FALSE(animator.GetBool("Hit"));
}

}  // namespace
}  // namespace tether
