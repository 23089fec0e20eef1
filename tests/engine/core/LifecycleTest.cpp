/*
 * Runs whole frames on a fresh engine and compares the journal written by Recorder components with
 * the exact sequence of moments expected. The tests cover order within and between moments,
 * objects that are inactive, disabled or made in mid-frame, component lookups, and application
 * notifications. The last part plants a component that throws in one chosen moment and checks that
 * the engine logs it and carries on. The journal and the tag for the next Recorder are static, so
 * the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/EngineTest.h"

namespace tether::test {

TETHER_REGISTER(Recorder) {}
// Lower numbers run earlier: -300 comes before -200, and both before types that set no order.
TETHER_REGISTER(EarlyRecorder) { type.ExecutionOrder(-200); }
TETHER_REGISTER(EarlierRecorder) { type.ExecutionOrder(-300); }
TETHER_REGISTER(Inert) {}

namespace {
using Strings = std::vector<std::string>;

// Clears the journal before each test and puts the default tag back afterwards, since other tests
// that make a Recorder expect entries starting with "r.".
class LifecycleTest : public EngineTest {
protected:
    LifecycleTest() { Journal().clear(); }
    ~LifecycleTest() override { Recorder::nextTag = "r"; }
    template <typename T = Recorder>
    T& Make(const std::string& tag, GameObject* on = nullptr) {
        GameObject& go = on ? *on : GameObject::Create(tag);
        // Has to be set before AddComponent, because on an active object Awake and OnEnable run
        // inside that call and already write the tag.
        Recorder::nextTag = tag;
        return go.AddComponent<T>();
    }
};

TEST_F(LifecycleTest, MomentsRunInEngineOrderOverALife) {
    GameObject& go = GameObject::Create("a");
    auto& r = go.AddComponent<Recorder>();
    EXPECT_EQ(Journal(), (Strings{"r.Awake", "r.OnEnable"}));  // at once on an active object
    Journal().clear();
    // Frames last 1/60 s and a physics step 0.02 s: no step in frame 1, one in frames 2 and 3.
    Frames(2);
    engine->Destroy(go);
    EXPECT_TRUE(r.IsDestroying());
    Frames(1);
    // After two frames 0.0333 s have passed, enough for one step of 0.02 s with 0.0133 s left
    // over; the third frame brings that to 0.03 s and one more step. The object destroyed before
    // frame 3 still gets that whole frame, and only then OnDisable and OnDestroy.
    EXPECT_EQ(Journal(), (Strings{"r.Start", "r.Update", "r.LateUpdate", "r.FixedUpdate", "r.Update", "r.LateUpdate",
                                  "r.FixedUpdate", "r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(LifecycleTest, ExecutionOrderThenCreationOrderWithinEachMoment) {
    Make<Recorder>("plain1");
    Make<EarlyRecorder>("early");
    Make<EarlierRecorder>("earliest");
    Make<Recorder>("plain2");
    Journal().clear();
    Frames(1);
    // Each moment is finished for every component before the next begins. FixedUpdate is absent
    // because the first frame is too short for a physics step.
    EXPECT_EQ(Journal(), (Strings{"earliest.Start", "early.Start", "plain1.Start", "plain2.Start", "earliest.Update",
                                  "early.Update", "plain1.Update", "plain2.Update", "earliest.LateUpdate",
                                  "early.LateUpdate", "plain1.LateUpdate", "plain2.LateUpdate"}));
}

// A component made while the loop walks a moment joins from the next frame on: Start first.
class Spawner : public Component {
    TETHER_TYPE(Spawner, Component)
public:
    void Update() override {
        // Spawns one child only, so the journal of the following frames holds a single newcomer.
        if (spawned) return;
        spawned = true;
        Recorder::nextTag = "spawned";
        GameObject::Create("child").AddComponent<Recorder>();
    }
    bool spawned = false;
};
TETHER_REGISTER(Spawner) {}

TEST_F(LifecycleTest, ObjectsCreatedDuringAFrameStartInTheNextFrame) {
    GameObject::Create("spawner").AddComponent<Spawner>();
    Frames(1);
    // The child is made during the Update walk, too late for this frame's Start and Update, but it
    // is awake when the LateUpdate walk begins. Its first LateUpdate therefore comes before its
    // Start.
    EXPECT_EQ(Journal(), (Strings{"spawned.Awake", "spawned.OnEnable", "spawned.LateUpdate"}));
    Journal().clear();
    Frames(1);  // frame 2 holds the first physics step, after Start
    EXPECT_EQ(Journal(), (Strings{"spawned.Start", "spawned.FixedUpdate", "spawned.Update", "spawned.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectsWakeWhenActivatedAndSleepWhenDeactivated) {
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child");
    child.GetTransform().SetParent(&parent.GetTransform());
    parent.SetActive(false);
    // Added below an inactive parent, the component is not woken yet: Awake waits until the whole
    // chain of ancestors is active, although the child's own flag stays true.
    Make("c", &child);
    Frames(2);
    EXPECT_TRUE(Journal().empty());
    EXPECT_FALSE(child.IsActiveInHierarchy());
    EXPECT_TRUE(child.IsActiveSelf());

    parent.SetActive(true);
    EXPECT_EQ(Journal(), (Strings{"c.Awake", "c.OnEnable"}));
    Frames(1);
    parent.SetActive(false);
    EXPECT_EQ(Journal().back(), "c.OnDisable");
    Journal().clear();
    Frames(2);
    EXPECT_TRUE(Journal().empty());
}

TEST_F(LifecycleTest, DisabledComponentAwakesButGetsNoFrameMoments) {
    GameObject& go = GameObject::Create("go");
    // Inactive first, so that the component can be disabled before it wakes; on an active object
    // AddComponent would already have run OnEnable.
    go.SetActive(false);
    auto& r = Make("d", &go);
    r.SetEnabled(false);
    go.SetActive(true);
    Frames(2);
    EXPECT_EQ(Journal(), (Strings{"d.Awake"}));
    // Start was held back through the two disabled frames and runs in the first frame after
    // enabling, ahead of the physics step.
    r.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(Journal(),
              (Strings{"d.Awake", "d.OnEnable", "d.Start", "d.FixedUpdate", "d.Update", "d.LateUpdate"}));
}

TEST_F(LifecycleTest, MomentMaskHoldsOnlyWhatATypeOverrides) {
    EXPECT_EQ(Inert::StaticType().Moments(), 0u);
    const auto m = Recorder::StaticType().Moments();
    EXPECT_TRUE(HasMoment(m, Moment::Update));
    EXPECT_TRUE(HasMoment(m, Moment::FixedUpdate));
    EXPECT_FALSE(HasMoment(m, Moment::Collision));
    // The mask is inherited along with the overrides, while the execution order is the type's own.
    EXPECT_EQ(EarlyRecorder::StaticType().Moments(), m);  // inherited overrides count
    EXPECT_EQ(EarlyRecorder::StaticType().ExecutionOrder(), -200);
}

TEST_F(LifecycleTest, ConstructionScopeWakesObjectsOnlyWhenItCloses) {
    engine->BeginConstruction();
    GameObject& a = GameObject::Create("a");
    Make("a", &a);
    GameObject& b = GameObject::Create("b");
    b.GetTransform().SetParent(&a.GetTransform());
    Make("b", &b);
    EXPECT_TRUE(Journal().empty());
    engine->EndConstruction();
    // Objects wake in tree order, each with Awake and OnEnable together, rather than all Awakes
    // first.
    EXPECT_EQ(Journal(), (Strings{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

// Components found on the object, its ancestors and descendants in scene-tree order.
TEST_F(LifecycleTest, ComponentLookupsFollowSceneTreeOrder) {
    GameObject& root = GameObject::Create("root");
    GameObject& first = GameObject::Create("first");
    GameObject& second = GameObject::Create("second");
    GameObject& grandchild = GameObject::Create("grandchild");
    first.GetTransform().SetParent(&root.GetTransform());
    second.GetTransform().SetParent(&root.GetTransform());
    grandchild.GetTransform().SetParent(&first.GetTransform());
    // Added in another order than the tree's, so the result below can only come from walking the
    // tree. The root holds a derived EarlyRecorder, which a search for Recorder finds too.
    Make("second", &second);
    Make("grandchild", &grandchild);
    Make("first", &first);
    Make<EarlyRecorder>("root", &root);
    first.SetActive(false);

    std::vector<Recorder*> all;
    root.GetComponentsInChildren(all, true);
    std::vector<std::string> tags;
    for (auto* r : all) tags.push_back(r->tag);
    EXPECT_EQ(tags, (Strings{"root", "first", "grandchild", "second"}));

    std::vector<Recorder*> active;
    root.GetComponentsInChildren(active);
    EXPECT_EQ(active.size(), 2u);  // the inactive branch is skipped
    EXPECT_EQ(grandchild.GetComponentInParent<Recorder>(true)->tag, "grandchild");
    // The search starts at the object itself. With first inactive, both grandchild and first are
    // passed over and the root answers.
    EXPECT_EQ(grandchild.GetComponentInParent<Recorder>(false)->tag, "root");  // inactive ones skipped
    EXPECT_EQ(second.GetComponentInParent<Recorder>()->tag, "second");
    EXPECT_EQ(root.GetComponent<Inert>(), nullptr);
}

}  // namespace
}  // namespace tether::test

namespace tether::test {
namespace {

class AppListener : public Component {
    TETHER_TYPE(AppListener, Component)
public:
    std::vector<std::string> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
    void OnApplicationQuit() override { seen.push_back("quit"); }
};

}  // namespace
TETHER_REGISTER(AppListener) {}
namespace {

TEST_F(LifecycleTest, ApplicationNotificationsReachTheComponentsThatImplementThem) {
    // Three listeners differ only in state: active, on an inactive object, and disabled on an
    // active one. Only the inactive object's listener hears nothing.
    auto& listener = GameObject::Create("l").AddComponent<AppListener>();
    GameObject& sleeping = GameObject::Create("s");
    sleeping.SetActive(false);
    auto& inactive = sleeping.AddComponent<AppListener>();
    auto& disabled = GameObject::Create("d").AddComponent<AppListener>();
    disabled.SetEnabled(false);  // a disabled component on an active object still hears them
    Application::NotifyPause(true);
    Application::NotifyPause(false);
    Application::NotifyFocus(false);
    Application::NotifyQuit();
    EXPECT_EQ(listener.seen, (Strings{"pause", "resume", "blur", "quit"}));
    EXPECT_TRUE(inactive.seen.empty());
    EXPECT_EQ(disabled.seen, listener.seen);
    EXPECT_FALSE(Application::IsFocused());
}

// ---- a moment that throws -------------------------------------------------------------------

class Bomb : public Component {
    TETHER_TYPE(Bomb, Component)
public:
    // The moment the next Bomb made throws in (once), and whether it throws something that is
    // not a std::exception.
    static inline std::string nextMoment;
    static inline bool nextThrowsInt = false;
    // Copied from the statics during construction, so a test must set them before AddComponent,
    // which may run Awake straight away.
    std::string moment = nextMoment;
    bool throwsInt = nextThrowsInt;

    void Awake() override { Blow("Awake"); }
    void OnEnable() override { Blow("OnEnable"); }
    void Start() override { Blow("Start"); }
    void Update() override { Blow("Update"); }
    void LateUpdate() override { Blow("LateUpdate"); }
    void FixedUpdate() override { Blow("FixedUpdate"); }
    void OnDisable() override { Blow("OnDisable"); }
    void OnDestroy() override { Blow("OnDestroy"); }
    void OnApplicationQuit() override { Blow("OnApplicationQuit"); }

private:
    void Blow(const char* now) {
        if (moment != now) return;
        // Cleared before the throw, since nothing after it runs. A Bomb set to Update would
        // otherwise throw again in each frame and log more than one line.
        moment.clear();
        if (throwsInt) throw 42;
        throw std::runtime_error("boom");
    }
};

}  // namespace
TETHER_REGISTER(Bomb) {}
namespace {

struct ThrowingMoment {
    const char* moment;
    bool throwsInt;
    const char* line;
};
void PrintTo(const ThrowingMoment& c, std::ostream* os) { *os << c.moment; }

// Adds the parameter to the existing fixture through WithParamInterface; TestWithParam would bring
// in a second ::testing::Test base.
class MomentExceptionTest : public LifecycleTest, public ::testing::WithParamInterface<ThrowingMoment> {};

TEST_P(MomentExceptionTest, IsLoggedNamingComponentObjectAndMomentAndTheFrameGoesOn) {
    const ThrowingMoment& c = GetParam();
    std::vector<std::pair<std::string, LogLevel>> lines;
    // Declared after lines, so the subscription ends before the vector it writes to is destroyed.
    ScopedSubscription capture = Log::MessageReceived().SubscribeScoped(
        [&](const std::string& m, const std::string&, LogLevel l) { lines.emplace_back(m, l); });
    Bomb::nextMoment = c.moment;
    Bomb::nextThrowsInt = c.throwsInt;
    GameObject& crate = GameObject::Create("Crate");
    crate.AddComponent<Bomb>();
    // Added after the Bomb on the same object, so its turn comes later in each walk and an
    // exception that escaped would cost it a moment.
    Make("witness", &crate);
    Frames(3);  // two physics steps among them
    // Sent while the crate is still alive, for the OnApplicationQuit case; the frame after Destroy
    // then brings OnDisable and OnDestroy.
    Application::NotifyQuit();
    engine->Destroy(crate);
    Frames(1);
    // Exactly one line: the Bomb threw once and nothing else was logged. Below, witness.Update
    // counts 4, three frames plus the one that ends with the crate's destruction.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, c.line);
    EXPECT_EQ(lines[0].second, LogLevel::Exception);
    // The other component on the same object missed nothing.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "witness.Update"), 4);
    EXPECT_EQ(Journal().back(), "witness.OnDestroy");
}

// Each case is named after its moment. Update is the one that throws an int, which carries no
// message, so its line ends at "threw" without ": boom".
INSTANTIATE_TEST_SUITE_P(
    Moments, MomentExceptionTest,
    ::testing::Values(ThrowingMoment{"Awake", false, "Awake of Bomb on \"Crate\" threw: boom"},
                      ThrowingMoment{"OnEnable", false, "OnEnable of Bomb on \"Crate\" threw: boom"},
                      ThrowingMoment{"Start", false, "Start of Bomb on \"Crate\" threw: boom"},
                      ThrowingMoment{"Update", true, "Update of Bomb on \"Crate\" threw"},
                      ThrowingMoment{"LateUpdate", false, "LateUpdate of Bomb on \"Crate\" threw: boom"},
                      ThrowingMoment{"FixedUpdate", false, "FixedUpdate of Bomb on \"Crate\" threw: boom"},
                      ThrowingMoment{"OnDisable", false, "OnDisable of Bomb on \"Crate\" threw: boom"},
                      ThrowingMoment{"OnDestroy", false, "OnDestroy of Bomb on \"Crate\" threw: boom"},
                      ThrowingMoment{"OnApplicationQuit", false, "OnApplicationQuit of Bomb on \"Crate\" threw: boom"}),
    [](const ::testing::TestParamInfo<ThrowingMoment>& c) { return std::string(c.param.moment); });

}  // namespace
}  // namespace tether::test
