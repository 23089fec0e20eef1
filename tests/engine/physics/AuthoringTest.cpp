// Authored fields of the physics components, read the way scene files are.
#include <nlohmann/json.hpp>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/reflect/Serializer.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace tether::test {
namespace {

using AuthoringTest = PhysicsTest;

// Covers numbers, vectors, nested objects and enums written by name, across three components on
// one object, then runs the simulation to see an authored value take effect.
TEST_F(AuthoringTest, ComponentsReadTheirAuthoredFields) {
    GameObject& g = GameObject::Create("authored");
    g.SetActive(false);  // as a loader does: fields first, then the components wake
    auto& box = g.AddComponent<BoxCollider>();
    auto& body = g.AddComponent<Rigidbody>();
    auto& joint = g.AddComponent<ConfigurableJoint>();
    SerializeContext ctx("inline.json");
    // The three reads share one context, so a single error check after them covers every
    // component.
    ReadObjectFields(box, nlohmann::json::parse(R"({"size": [2, 1, 3], "isTrigger": false,
        "material": {"dynamicFriction": 0.1, "bounciness": 0.5, "bounceCombine": "Maximum"}})"), ctx);
    ReadObjectFields(body, nlohmann::json::parse(R"({"mass": 4, "drag": 0.5, "useGravity": false,
        "solverIterations": 12, "maxAngularVelocity": 30})"), ctx);
    ReadObjectFields(joint, nlohmann::json::parse(R"({"breakForce": 500, "angularXMotion": "Limited",
        "slerpDrive": {"positionSpring": 1500, "positionDamper": 10}, "rotationDriveMode": "Slerp",
        "lowAngularXLimit": {"limit": -20}})"), ctx);
    EXPECT_FALSE(ctx.HasErrors()) << (ctx.HasErrors() ? ctx.Errors().front() : "");
    EXPECT_EQ(box.GetSize(), Vector3(2.0f, 1.0f, 3.0f));
    EXPECT_FLOAT_EQ(box.GetMaterial().bounciness, 0.5f);
    EXPECT_FLOAT_EQ(body.GetMass(), 4.0f);
    EXPECT_FALSE(body.GetUseGravity());
    EXPECT_EQ(body.GetSolverIterations(), 12);
    EXPECT_FLOAT_EQ(joint.GetBreakForce(), 500.0f);
    EXPECT_EQ(joint.GetAngularXMotion(), ConfigurableJointMotion::Limited);
    EXPECT_EQ(joint.GetRotationDriveMode(), RotationDriveMode::Slerp);
    EXPECT_FLOAT_EQ(joint.GetSlerpDrive().positionSpring, 1500.0f);
    EXPECT_FLOAT_EQ(joint.GetLowAngularXLimit().limit, -20.0f);

    g.SetActive(true);
    // The body has not moved from y = 0 after these steps; with gravity acting on it, it would
    // have fallen below.
    Steps(10);
    EXPECT_FLOAT_EQ(g.GetTransform().GetPosition().y, 0.0f);  // the authored gravity switch holds
}

// Shapes and bodies that cannot be: each value is refused with the file and the field, and the
// component keeps its default.
struct RefusedCase {
    // Chooses the component the test adds; a name other than the three colliders gives a
    // Rigidbody.
    const char* component;
    const char* json;
    const char* error;  // after "inline.json: "
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter when a
// case fails, so it has to stay in the namespace of RefusedCase.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.component << " " << c.json; }

// TEST_P needs a fixture that is also a parameter interface; the second base supplies GetParam().
class RefusedAuthoring : public PhysicsTest, public ::testing::WithParamInterface<RefusedCase> {};

// Each case holds one bad field and must give exactly one error, with the whole message compared,
// so a change of wording in the serializer shows up here.
TEST_P(RefusedAuthoring, NamesTheFieldAndKeepsTheDefault) {
    const RefusedCase& c = GetParam();
    GameObject& g = GameObject::Create("authored");
    g.SetActive(false);
    Component* component = nullptr;
    // The string_view makes this compare the text; == on two const char* would compare addresses.
    if (std::string_view(c.component) == "BoxCollider") component = &g.AddComponent<BoxCollider>();
    else if (std::string_view(c.component) == "SphereCollider") component = &g.AddComponent<SphereCollider>();
    else if (std::string_view(c.component) == "CapsuleCollider") component = &g.AddComponent<CapsuleCollider>();
    else component = &g.AddComponent<Rigidbody>();
    SerializeContext ctx("inline.json");
    ReadObjectFields(*component, nlohmann::json::parse(c.json), ctx);
    // ASSERT rather than EXPECT, because the next line indexes the first error. The message has to
    // allow for an empty list as well, since a count of 0 also fails here.
    ASSERT_EQ(ctx.Errors().size(), 1u) << (ctx.HasErrors() ? ctx.Errors().back() : "no error");
    EXPECT_EQ(ctx.Errors()[0], std::string("inline.json: ") + c.error);

    // Only the cast that matches the added component succeeds, so one of these blocks runs per
    // case. It checks the listed defaults whichever field was refused: a bad drag must leave the
    // mass at 1 too.
    if (auto* box = dynamic_cast<BoxCollider*>(component)) {
        EXPECT_EQ(box->GetSize(), Vector3(1.0f));
    }
    if (auto* sphere = dynamic_cast<SphereCollider*>(component)) {
        EXPECT_FLOAT_EQ(sphere->GetRadius(), 0.5f);
    }
    if (auto* capsule = dynamic_cast<CapsuleCollider*>(component)) {
        EXPECT_FLOAT_EQ(capsule->GetRadius(), 0.5f);
        EXPECT_FLOAT_EQ(capsule->GetHeight(), 2.0f);
    }
    if (auto* body = dynamic_cast<Rigidbody*>(component)) {
        EXPECT_FLOAT_EQ(body->GetMass(), 1.0f);
        EXPECT_FLOAT_EQ(body->GetDrag(), 0.0f);
    }
    g.SetActive(true);  // what can still run, runs
    Steps(2);
}

// Messages quote the refused value as written and the default as a float, hence -1 beside 1.0.
// Zero is refused for mass, while the other limits only rule out negatives. 1e39 is beyond the
// largest float, about 3.4e38, and 2147483647 still fits a 32-bit int, so it is the limit of 1000
// that stops it.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedAuthoring,
    ::testing::Values(
        RefusedCase{"BoxCollider", R"({"size": [2, -1, 3]})", "size: [2,-1,3] must not be negative; using [1.0,1.0,1.0]"},
        RefusedCase{"BoxCollider", R"({"center": [1e39, 0, 0]})", "center[0]: 1e+39 is too large for a float"},
        RefusedCase{"SphereCollider", R"({"radius": -0.5})", "radius: -0.5 must not be negative; using 0.5"},
        RefusedCase{"CapsuleCollider", R"({"height": -2})", "height: -2 must not be negative; using 2.0"},
        RefusedCase{"Rigidbody", R"({"mass": -1})", "mass: -1 must be above 0; using 1.0"},
        RefusedCase{"Rigidbody", R"({"mass": 0})", "mass: 0 must be above 0; using 1.0"},
        RefusedCase{"Rigidbody", R"({"drag": -3})", "drag: -3 must not be negative; using 0.0"},
        RefusedCase{"Rigidbody", R"({"solverIterations": 2147483647})",
                    "solverIterations: 2147483647 is above the limit of 1000; using 6"}));

}  // namespace
}  // namespace tether::test

#include "engine/physics/PhysicsSettingsAsset.h"
#include "tests/support/ContentFolder.h"

namespace tether::test {
namespace {

// Loading the asset is enough to change the global physics settings: nothing is applied by hand
// between the load and the getters.
TEST_F(AuthoringTest, TheSettingsAssetAppliesItsLayerMatrixAndGravity) {
    ContentFolder content;
    // Layer 3 leaves out layer 4 (row 3 lacks bit 4); the matrix is made symmetric.
    std::string matrix;
    // Clearing bit 4 takes 16 off the full mask, so row 3 is written as 4294967279 and the others
    // as 4294967295. The comma goes before each entry but the first, which keeps the array valid
    // JSON.
    for (int i = 0; i < 32; ++i) matrix += (i ? ", " : "") + std::to_string(i == 3 ? 0xFFFFFFEFu : 0xFFFFFFFFu);
    content.Write("settings/Physics.json", R"({"type": "PhysicsSettingsAsset", "settings": {"gravity": [0, -5, 0],
        "defaultSolverIterations": 8, "collisionMatrix": [)" + matrix + "]}}");
    ASSERT_NE(AssetDatabase::Main().Load<PhysicsSettingsAsset>("settings/Physics.json"), nullptr);
    EXPECT_EQ(Physics::GetGravity(), Vector3(0.0f, -5.0f, 0.0f));
    EXPECT_EQ(Physics::DefaultSolverIterations(), 8);
    // Asked with the layers swapped: row 4 is full in the file, so this holds only if the gap in
    // row 3 was mirrored. Layer 5 shows that the rest of row 3 still collides.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(4, 3));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 5));
    Rigidbody& ball = Ball("ball", Vector3(0.0f, 10.0f, 0.0f));
    Steps(50);
    // A speed of 5 under a gravity of 5 means the 50 steps add up to one second, 0.02 s each. The
    // ball falls only about 2.5 of its 10 units in that time.
    EXPECT_NEAR(ball.GetVelocity().y, -5.0f, 0.05f);
}

}  // namespace
}  // namespace tether::test
