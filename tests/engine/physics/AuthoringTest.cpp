// Authored fields of the physics components, read the way scene files are.
#include <nlohmann/json.hpp>

#include "engine/physics/ConfigurableJoint.h"
#include "engine/reflect/Serializer.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace tether::test {
namespace {

using AuthoringTest = PhysicsTest;

TEST_F(AuthoringTest, ComponentsReadTheirAuthoredFields) {
    GameObject& g = GameObject::Create("authored");
    g.SetActive(false);  // as a loader does: fields first, then the components wake
    auto& box = g.AddComponent<BoxCollider>();
    auto& body = g.AddComponent<Rigidbody>();
    auto& joint = g.AddComponent<ConfigurableJoint>();
    SerializeContext ctx("inline.json");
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
    Steps(10);
    EXPECT_FLOAT_EQ(g.GetTransform().GetPosition().y, 0.0f);  // the authored gravity switch holds
}

}  // namespace
}  // namespace tether::test

#include "engine/physics/PhysicsSettingsAsset.h"
#include "tests/support/ContentFolder.h"

namespace tether::test {
namespace {

TEST_F(AuthoringTest, TheSettingsAssetAppliesItsLayerMatrixAndGravity) {
    ContentFolder content;
    // Layer 3 leaves out layer 4 (row 3 lacks bit 4); the matrix is made symmetric.
    std::string matrix;
    for (int i = 0; i < 32; ++i) matrix += (i ? ", " : "") + std::to_string(i == 3 ? 0xFFFFFFEFu : 0xFFFFFFFFu);
    content.Write("settings/Physics.json", R"({"type": "PhysicsSettingsAsset", "settings": {"gravity": [0, -5, 0],
        "defaultSolverIterations": 8, "collisionMatrix": [)" + matrix + "]}}");
    ASSERT_NE(AssetDatabase::Main().Load<PhysicsSettingsAsset>("settings/Physics.json"), nullptr);
    EXPECT_EQ(Physics::GetGravity(), Vector3(0.0f, -5.0f, 0.0f));
    EXPECT_EQ(Physics::DefaultSolverIterations(), 8);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(4, 3));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 5));
    Rigidbody& ball = Ball("ball", Vector3(0.0f, 10.0f, 0.0f));
    Steps(50);
    EXPECT_NEAR(ball.GetVelocity().y, -5.0f, 0.05f);
}

}  // namespace
}  // namespace tether::test
