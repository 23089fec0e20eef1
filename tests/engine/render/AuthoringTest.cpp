// Render assets and components read from authored JSON through the type registry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Serializer.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether {
namespace {

// Each test writes its files into a content folder under the persistent data path, then points the
// main asset database at that folder itself; SetUp only makes the folder.
class AuthoringTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = std::filesystem::path(Application::PersistentDataPath()) / "content";
        std::filesystem::create_directories(root);
    }
    void TearDown() override {
        // The main database is static state shared between tests, so the switch to the test's
        // folder is undone here, while the engine fixture is still up.
        AssetDatabase::ResetMain(Application::ContentPath());
        EngineTest::TearDown();
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file, so the text can be loaded straight afterwards. Writing to the same path again replaces
    // the old text.
    void Write(const std::string& path, const char* text) { std::ofstream(root / path) << text; }
    std::filesystem::path root;
};

TEST_F(AuthoringTest, MaterialsAndMeshesLoadFromFiles) {
    // The colour leaves out alpha, which has to come out as 1.
    Write("red.json", R"({"type": "Material", "shader": "Unlit", "colors": {"_Color": {"r": 1, "g": 0.25, "b": 0}}})");
    // The triangle lies flat in the XZ plane and gives no normals. In the order 0, 2, 1 its edges
    // are (0,0,1) and (1,0,0), whose cross product is (0,1,0), so the normals made on load point
    // up.
    Write("tri.json", R"({"type": "Mesh", "vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0,2,1]})");
    AssetDatabase::ResetMain(root);
    Material* m = AssetDatabase::Main().Load<Material>("red.json");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetShader(), ShaderKind::Unlit);
    EXPECT_EQ(m->GetColor(), Color(1, 0.25f, 0, 1));
    Mesh* mesh = AssetDatabase::Main().Load<Mesh>("tri.json");
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->Normals().size(), 3u);  // made on load
    EXPECT_NEAR(mesh->Normals()[0].y, 1.0f, 1e-5f);
}

// Indices go to the GPU as they stand: none may point beyond the buffers a draw reads.
TEST_F(AuthoringTest, MeshIndicesBeyondTheirBuffersAreRefused) {
    // The fields are spliced into the JSON of a mesh with three vertices. A null error means that
    // the load must log no error.
    struct Case {
        const char* fields;
        const char* error;
        std::size_t triangles;  // indices kept
        std::uint32_t secondSubMesh;  // indices the second sub-mesh keeps
    };
    // A bad triangle list empties the whole mesh, but a bad range empties only its own sub-mesh
    // and the 3 indices stay. The start 4294967295 is the largest 32-bit value: adding 3 in 32
    // bits would wrap to 2 and seem to fit, so the end must be worked out wider. Two sub-meshes
    // may share one range, as the last case shows.
    const Case cases[] = {
        {R"("triangles": [0,2,5])", "bad.json: triangles[2]: index 5 is beyond the 3 vertices; the mesh draws nothing", 0, 0},
        {R"("triangles": [0,2])", "bad.json: triangles: 2 indices do not make whole triangles; the mesh draws nothing", 0, 0},
        {R"("triangles": [0,2,1], "subMeshes": [{"indexStart": 0, "indexCount": 3}, {"indexStart": 3, "indexCount": 3}])",
         "bad.json: subMeshes[1]: indices 3 to 6 are not whole triangles of the 3 indices; it draws nothing", 3, 0},
        {R"("triangles": [0,2,1], "subMeshes": [{"indexStart": 0, "indexCount": 3}, {"indexStart": 4294967295, "indexCount": 3}])",
         "bad.json: subMeshes[1]: indices 4294967295 to 4294967298 are not whole triangles of the 3 indices; it draws nothing", 3, 0},
        {R"("triangles": [0,2,1], "subMeshes": [{"indexStart": 0, "indexCount": 3}, {"indexStart": 0, "indexCount": 3}])", nullptr, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        Write("bad.json", (std::string(R"({"type": "Mesh", "vertices": [[0,0,0],[1,0,0],[0,0,1]], )") + c.fields + "}").c_str());
        // The same file name holds new text in each round, so the database is made anew and cannot
        // hand back the previous mesh.
        AssetDatabase::ResetMain(root);
        const test::LogCapture errors(LogLevel::Error);
        Mesh* mesh = AssetDatabase::Main().Load<Mesh>("bad.json");
        // Even a refused mesh comes back as an object, only with nothing to draw.
        ASSERT_NE(mesh, nullptr);
        if (c.error) {
            EXPECT_EQ(errors.Messages(), std::vector<std::string>{c.error});
        } else {
            EXPECT_TRUE(errors.Empty()) << errors.All();
        }
        EXPECT_EQ(mesh->Triangles().size(), c.triangles);
        if (mesh->SubMeshCount() == 2) {
            EXPECT_EQ(mesh->GetSubMesh(1).indexCount, c.secondSubMesh);
        }
    }
}

TEST_F(AuthoringTest, ComponentFieldsReadByName) {
    GameObject& g = GameObject::Create("FX");
    auto& ps = g.AddComponent<ParticleSystem>();
    auto& cam = g.AddComponent<Camera>();
    // Errors collect in the context, so one check after both reads covers them.
    SerializeContext ctx;
    ReadObjectFields(ps, nlohmann::json::parse(R"({"startSpeed": 2.5, "stopAction": "Callback", "shape": "Sphere",
        "bursts": [{"time": 0.1, "count": 7}]})"), ctx);
    ReadObjectFields(cam, nlohmann::json::parse(R"({"fieldOfView": 40, "clearFlags": "SolidColor", "viewportRect": [0, 0, 0.5, 1]})"), ctx);
    EXPECT_TRUE(ctx.Errors().empty());
    EXPECT_EQ(ps.startSpeed, 2.5f);
    EXPECT_EQ(ps.stopAction, ParticleStopAction::Callback);
    EXPECT_EQ(ps.shape, ParticleShape::Sphere);
    ASSERT_EQ(ps.bursts.size(), 1u);
    EXPECT_EQ(ps.bursts[0].count, 7);
    EXPECT_EQ(cam.FieldOfView(), 40.0f);
    EXPECT_EQ(cam.ClearFlags(), CameraClearFlags::SolidColor);
    EXPECT_EQ(cam.ViewportRect(), (Rect{0, 0, 0.5f, 1}));
    // A wrong kind is reported, and the field keeps its value.
    SerializeContext bad;
    // A separate context makes sure that the error found comes from this read.
    ReadObjectFields(cam, nlohmann::json::parse(R"({"fieldOfView": "wide"})"), bad);
    EXPECT_FALSE(bad.Errors().empty());
    EXPECT_EQ(cam.FieldOfView(), 40.0f);
}

}  // namespace
}  // namespace tether
