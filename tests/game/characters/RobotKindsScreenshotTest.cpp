// The three shipped robot kinds side by side in a small lit arena, drawn into a PNG in a real
// window (Xvfb with Mesa's software OpenGL in CI): the standard robot just hit (its health bar
// up, sparks flying, its face hurt), the heavy one roped by a forearm to a post (the shipped knot
// on its arm), the armed one dead with its dead face. TETHER_KEEP_SCREENSHOT=path keeps the
// picture (docs/screenshots/robots.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/math/Rotation.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "game/player/AnchorPoint.h"
#include "game/player/StaticRopeMesh.h"
#include "tests/game/characters/RopedRobotFixture.h"
#include "tests/support/Screenshot.h"

namespace tether::test {
namespace {

class RobotKindsScreenshot : public RopedRobotFixture {
protected:
    Character& Spawn(const std::string& path, const Vector3& position, float yaw) {
        const auto* kind = AssetDatabase::Main().Load<Template>(path);
        EXPECT_NE(kind, nullptr) << path;
        GameObject* robot = Instantiate(*kind, position, EulerDegrees(Vector3(0.0f, yaw, 0.0f)));
        EXPECT_NE(robot, nullptr) << path;
        return *robot->GetComponent<Character>();
    }
    void Box(const Vector3& at, const Vector3& size, Material& material) {
        MeshRenderer& box = GameObject::Create("Wall").AddComponent<MeshRenderer>();
        box.SetMesh(&Mesh::Primitive(PrimitiveType::Box));
        box.SetSharedMaterial(&material);
        box.GetTransform().SetPosition(at);
        box.GetTransform().SetLocalScale(size);
    }
    static bool FaceShown(Character& robot, const char* face) {
        const GameObject* object = nullptr;
        robot.GetGameObject().WalkDown(true, [&](const GameObject& g) {
            const Transform* parent = g.GetTransform().GetParent();
            if (g.GetName() == face && parent && parent->GetGameObject().GetName() == "Face") object = &g;
            return true;
        });
        return object && object->IsActiveInHierarchy();
    }
};

TEST_F(RobotKindsScreenshot, ThreeKindsOneHitOneDeadInALitArena) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display server (run under xvfb-run for the screenshot test)";
    auto display = Display::Open(DisplayOptions{false, 960, 600, "robots"});
    if (!display) GTEST_SKIP() << "no window or OpenGL 3.3 context could be made on this display";
    BuildShippedPools();

    GameObject& cameraObject = GameObject::Create("Camera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.SetClearFlags(CameraClearFlags::SolidColor);
    camera.SetBackgroundColor(Color(0.5f, 0.66f, 0.86f, 1.0f));
    cameraObject.GetTransform().SetPosition(Vector3(0.0f, 2.1f, 4.6f));
    cameraObject.GetTransform().LookAt(Vector3(0.0f, 0.95f, 0.0f));
    GameObject::Create("Sun").AddComponent<Light>().GetTransform().LookAt(Vector3(-0.35f, -1.0f, -0.6f));
    Material floorMaterial(Color(0.42f, 0.46f, 0.4f, 1.0f)), wallMaterial(Color(0.62f, 0.6f, 0.56f, 1.0f));
    MeshRenderer& floor = GameObject::Create("FloorMesh").AddComponent<MeshRenderer>();
    floor.SetMesh(&Mesh::Primitive(PrimitiveType::Plane));
    floor.SetSharedMaterial(&floorMaterial);
    floor.GetTransform().SetLocalScale(Vector3(2.0f));
    Box(Vector3(0.0f, 0.6f, -3.0f), Vector3(10.0f, 1.2f, 0.4f), wallMaterial);
    Box(Vector3(-4.8f, 0.6f, 0.0f), Vector3(0.4f, 1.2f, 6.0f), wallMaterial);
    Box(Vector3(4.8f, 0.6f, 0.0f), Vector3(0.4f, 1.2f, 6.0f), wallMaterial);
    const Vector3 postTop(-1.3f, 1.3f, -2.5f);
    Box(postTop - Vector3(0.0f, 0.65f, 0.0f), Vector3(0.2f, 1.3f, 0.2f), wallMaterial);

    Character& standard = Spawn("templates/Robot.json", Vector3(-1.7f, 0.0f, 0.3f), 20.0f);
    Character& heavy = Spawn("templates/RobotHeavy.json", Vector3(0.0f, 0.0f, -0.6f), 0.0f);
    Character& armed = Spawn("templates/RobotArmed.json", Vector3(1.8f, 0.0f, 0.3f), -30.0f);
    // Only the frames just before the picture are drawn: nothing in play depends on drawing.
    auto frames = [&](int n, bool drawn) {
        for (int i = 0; i < n; ++i) {
            display->SetDrawing(drawn && i >= n - 3);
            ASSERT_TRUE(display->PumpEvents());
            engine->Tick();
            display->Present();
        }
    };
    frames(30, false);
    // A slack rope from the heavy one's left forearm to the post: it turns physical and keeps standing.
    const auto rope = Tie(heavy, HumanBone::LeftLowerArm, true, postTop);
    std::vector<StaticRopeMesh*> knots;
    rope->pointA().connectedAnchor->GetGameObject().GetComponentsInChildren(knots, true);
    EXPECT_EQ(knots.size(), 1u) << "the shipped knot on the roped forearm";
    // The armed one dies first, knocked onto its back so its face shows, and has a second to
    // fall; then the standard one is hit.
    HealthOf(armed).TakeDamage(Damage::Infinity());
    const Vector3 back = -armed.GetTransform().Forward() * 2.5f;
    for (HumanBone bone : {HumanBone::Chest, HumanBone::Head})
        BoneOf(armed, bone).Bone().rigidbody()->AddForce(back, ForceMode::VelocityChange);
    frames(70, false);
    const Vector3 chest = BoneTransform(standard, HumanBone::Chest).GetPosition() + Vector3(0.0f, 0.15f, 0.2f);
    ASSERT_TRUE(HealthOf(standard).TakeDamage(Damage{35.0f, true, chest, nullptr}));
    frames(12, true);  // the bar has faded half way in, the sparks are still flying

    EXPECT_TRUE(FaceShown(standard, "Damaged"));
    EXPECT_TRUE(FaceShown(heavy, "Angry")) << "its damaged face lasted a second";
    EXPECT_TRUE(FaceShown(armed, "Dead"));
    EXPECT_FALSE(FaceShown(armed, "Angry"));
    const Canvas* bar = standard.GetGameObject().GetComponentInChildren<Canvas>(true);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->GetGameObject().IsActiveInHierarchy());
    EXPECT_FALSE(armed.GetGameObject().GetComponentInChildren<Canvas>(true)->GetGameObject().IsActiveInHierarchy())
        << "a dead robot's bar is gone";

    const Screenshot shot = TakeScreenshot(*display, "robots.png");
    ASSERT_TRUE(shot);
    // Each kind's body colour is on the picture: teal, orange and blue.
    int teal = 0, orange = 0, blue = 0, spark = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const unsigned char* p = shot.TopDown(x, y);
            const int r = p[0], g = p[1], b = p[2];
            if (g > r + 50 && b > r + 40 && std::abs(g - b) < 50) ++teal;
            if (r > 170 && g > 70 && g < 150 && b < 70) ++orange;
            if (b > r + 60 && b > g + 30 && r < 90) ++blue;
            if (r > 235 && g > 200 && b > 110 && b < 235) ++spark;
        }
    EXPECT_GT(teal, 2000);
    EXPECT_GT(orange, 2000);
    EXPECT_GT(blue, 1500);
    EXPECT_GT(spark, 10) << "the hit's sparks";
}

}  // namespace
}  // namespace tether::test
