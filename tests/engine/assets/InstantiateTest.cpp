/*
 * Copies object trees with Instantiate and checks where each reference in the copy points. The
 * fixture builds a machine with a child axle whose components refer to each other and to an object
 * outside, and the tests copy it whole, by component, by child, at a given pose and while
 * inactive. The last test builds the same shape from a JSON template, where references are written
 * as ids. Spinner records what it sees in Awake, which lets the tests prove that references are
 * set before a copy wakes.
 */
#include <gtest/gtest.h>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/math/Rotation.h"
#include "engine/reflect/Serializer.h"
#include "tests/engine/assets/TestAssets.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

// Spinner and Wheel hold references to each other, so one of them has to be declared ahead.
class Wheel;

class Spinner final : public Component {
    TETHER_TYPE(Spinner, Component)
public:
    float speed = 1.0f;
    Ref<Wheel> wheel;         // inside the tree: a child's component
    Ref<GameObject> target;   // outside the tree
    Ref<Transform> pivot;     // inside the tree: a child's transform
    Ref<TestSettings> settings;
    bool wiredAtAwake = false;
    int awakes = 0;
    void Awake() override {
        ++awakes;
        // settings is left out because the machine built in code never sets it; including it would
        // make the flag false for those copies.
        wiredAtAwake = wheel && target && pivot;
    }
};

class Wheel final : public Component {
    TETHER_TYPE(Wheel, Component)
public:
    float radius = 1.0f;
    Ref<Spinner> owner;  // inside the tree: the root's component
};

}  // namespace

// wiredAtAwake and awakes are not registered as fields. They are each instance's own record, and
// the tests expect a copy to start counting from zero.
TETHER_REGISTER(Spinner) {
    type.Field("speed", &Spinner::speed);
    type.Field("wheel", &Spinner::wheel);
    type.Field("target", &Spinner::target);
    type.Field("pivot", &Spinner::pivot);
    type.Field("settings", &Spinner::settings);
}
TETHER_REGISTER(Wheel) {
    type.Field("radius", &Wheel::radius);
    type.Field("owner", &Wheel::owner);
}

namespace {

class InstantiateTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        target = &GameObject::Create("Target");
        machine = &GameObject::Create("Machine");
        axle = &GameObject::Create("Axle");
        axle->GetTransform().SetParent(&machine->GetTransform(), false);
        axle->GetTransform().SetLocalPosition({0, 2, 0});
        spinner = &machine->AddComponent<Spinner>();
        wheel = &axle->AddComponent<Wheel>();
        // The references are assigned after AddComponent, so the original's own wiredAtAwake
        // proves nothing; the tests read that flag from a copy.
        spinner->speed = 3.0f;
        spinner->wheel = wheel;
        spinner->target = target;
        spinner->pivot = &axle->GetTransform();
        wheel->radius = 0.5f;
        wheel->owner = spinner;
    }

    GameObject* target = nullptr;
    GameObject* machine = nullptr;
    GameObject* axle = nullptr;
    Spinner* spinner = nullptr;
    Wheel* wheel = nullptr;
};

TEST_F(InstantiateTest, RepointsReferencesInsideTheCopyAndKeepsThoseOutside) {
    const LogCapture log(LogLevel::Error);
    GameObject& copy = Instantiate(*machine);
    ASSERT_NE(&copy, machine);
    EXPECT_EQ(copy.GetName(), "Machine");
    ASSERT_EQ(copy.GetTransform().GetChildCount(), 1u);
    GameObject& copyAxle = copy.GetTransform().GetChild(0)->GetGameObject();
    EXPECT_NE(&copyAxle, axle);
    EXPECT_EQ(copyAxle.GetTransform().GetLocalPosition(), Vector3(0, 2, 0));

    auto* s = copy.GetComponent<Spinner>();
    auto* w = copyAxle.GetComponent<Wheel>();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(s->speed, 3.0f);
    EXPECT_FLOAT_EQ(w->radius, 0.5f);
    EXPECT_EQ(s->wheel.Get(), w);
    EXPECT_EQ(s->pivot.Get(), &copyAxle.GetTransform());
    EXPECT_EQ(w->owner.Get(), s);
    EXPECT_EQ(s->target.Get(), target);
    // No component of the copy woke before its references were in place.
    EXPECT_TRUE(s->wiredAtAwake);
    // A count of one also rules out a copy that carried over the original's counter or was woken
    // twice.
    EXPECT_EQ(s->awakes, 1);
    // The original is untouched.
    EXPECT_EQ(spinner->wheel.Get(), wheel);
    EXPECT_EQ(wheel->owner.Get(), spinner);
    EXPECT_TRUE(log.Empty()) << log.All();
}

TEST_F(InstantiateTest, CopyOfAComponentUnderAParentAndAtAPose) {
    GameObject& holder = GameObject::Create("Holder");
    holder.GetTransform().SetPosition({10, 0, 0});
    machine->GetTransform().SetLocalPosition({1, 0, 0});

    // Given a component, Instantiate copies the whole object it sits on, children included, and
    // returns the matching component of the copy.
    Spinner& s = Instantiate(*spinner, &holder.GetTransform());
    EXPECT_NE(&s, spinner);
    EXPECT_EQ(&s.GetTransform().GetParent()->GetGameObject(), &holder);
    EXPECT_EQ(s.GetTransform().GetPosition(), Vector3(11, 0, 0));  // local pose kept under the parent
    EXPECT_EQ(s.wheel->GetGameObject().GetTransform().GetParent(), &s.GetTransform());

    // A child copied without a parent stands where the original stands.
    GameObject& loose = Instantiate(*axle);
    EXPECT_EQ(loose.GetTransform().GetParent(), nullptr);
    // The machine stands at (1, 0, 0) and the axle 2 above it, so the copy must be at (1, 2, 0).
    // Keeping just the local position would put it at (0, 2, 0).
    EXPECT_EQ(loose.GetTransform().GetPosition(), axle->GetTransform().GetPosition());

    GameObject& placed = Instantiate(*machine, Vector3(0, 5, 0), EulerDegrees({0, 90, 0}));
    EXPECT_EQ(placed.GetTransform().GetPosition(), Vector3(0, 5, 0));
    // A quarter turn about Y carries forward onto +X; the tolerance absorbs rounding in the
    // rotation.
    EXPECT_NEAR((placed.GetTransform().GetRotation() * kVector3Forward).x, 1.0f, 1e-5f);
}

TEST_F(InstantiateTest, InactiveOriginalsAndDisabledComponentsStaySo) {
    wheel->SetEnabled(false);
    machine->SetActive(false);
    GameObject& copy = Instantiate(*machine);
    EXPECT_FALSE(copy.IsActiveSelf());
    // Awake waits for activation: the copy of an inactive object has not woken yet, and SetActive
    // below wakes it exactly once.
    EXPECT_EQ(copy.GetComponent<Spinner>()->awakes, 0);
    copy.SetActive(true);
    EXPECT_EQ(copy.GetComponent<Spinner>()->awakes, 1);
    EXPECT_FALSE(copy.GetComponentInChildren<Wheel>(true)->IsEnabled());
}

TEST_F(InstantiateTest, TemplatesMakeIndependentCopiesWithTheirOwnReferences) {
    ContentFolder content;
    content.Write("settings/Audio.json", R"({"type": "TestSettings", "volume": 4})");
    // Each "ref" names an "id" in the same template. The spinner refers to the axle before the
    // axle appears, and the wheel refers back to the spinner, so neither order of reading alone
    // could satisfy both.
    content.Write("templates/Machine.json", R"({
        "type": "Template",
        "object": {
            "name": "Machine", "transform": {"position": [1, 2, 3], "rotation": [0, 180, 0]},
            "components": [{"type": "Spinner", "id": "spin", "speed": 7,
                            "wheel": {"ref": "axle"}, "pivot": {"ref": "axle"},
                            "settings": "settings/Audio.json"}],
            "children": [{"name": "Axle", "id": "axle",
                          "components": [{"type": "Wheel", "owner": {"ref": "spin"}}]}]
        }
    })");
    const LogCapture log(LogLevel::Error);
    auto* source = content.Assets().Load<Template>("templates/Machine.json");
    ASSERT_NE(source, nullptr) << log.All();
    // Without a pose the instance takes the template's own, (1, 2, 3); the second call's pose
    // replaces it with the origin. Both results are pointers, hence the null check before use.
    GameObject* a = Instantiate(*source);
    GameObject* b = Instantiate(*source, Vector3(0), kQuaternionIdentity);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(log.Empty()) << log.All();

    auto* sa = a->GetComponent<Spinner>();
    auto* sb = b->GetComponent<Spinner>();
    ASSERT_TRUE(sa && sb);
    EXPECT_FLOAT_EQ(sa->speed, 7.0f);
    EXPECT_EQ(a->GetTransform().GetLocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(b->GetTransform().GetPosition(), Vector3(0));
    // A reference to an object where a component is wanted takes its component of that type.
    EXPECT_EQ(sa->wheel.Get(), a->GetComponentInChildren<Wheel>());
    // Compared with the wheel under b, since a reference shared between instances would point into
    // a.
    EXPECT_EQ(sb->wheel.Get(), b->GetComponentInChildren<Wheel>());
    EXPECT_EQ(sa->pivot.Get(), &sa->wheel->GetTransform());
    EXPECT_EQ(sa->wheel->owner.Get(), sa);
    EXPECT_EQ(sa->settings.Get(), content.Assets().Loaded("settings/Audio.json"));
    EXPECT_EQ(sa->settings->volume, 4);
}

}  // namespace
}  // namespace tether::test
