/*
 * Checks primitives, materials, skinned meshes, environment settings and image loading by the
 * values they hand back, with no display opened and no picture drawn. The tests build their
 * objects on the shared engine fixture and pass local meshes, materials and textures to components
 * by address, so those locals have to stay in scope while a renderer is still asked about them.
 * Several checks compare addresses rather than contents, because whether two callers share one
 * object or hold separate ones is part of what is tested.
 */
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <filesystem>

#include "engine/core/Application.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether {
namespace {

class MeshAndMaterialTest : public test::EngineTest {};

TEST_F(MeshAndMaterialTest, PrimitivesHaveTheirUnitSizes) {
    struct Case {
        PrimitiveType type;
        Vector3 min, max;
    };
    const Case cases[] = {
        {PrimitiveType::Box, Vector3(-0.5f), Vector3(0.5f)},
        {PrimitiveType::Sphere, Vector3(-0.5f), Vector3(0.5f)},
        {PrimitiveType::Capsule, Vector3(-0.5f, -1, -0.5f), Vector3(0.5f, 1, 0.5f)},
        {PrimitiveType::Cylinder, Vector3(-0.5f, -1, -0.5f), Vector3(0.5f, 1, 0.5f)},
        {PrimitiveType::Plane, Vector3(-5, 0, -5), Vector3(5, 0, 5)},
    };
    for (const Case& c : cases) {
        const Mesh& m = Mesh::Primitive(c.type);
        // Names the mesh in each failure message, since all five shapes run through the same
        // checks.
        SCOPED_TRACE(m.GetName());
        // The length of the difference covers all three axes at once, so an error on one axis is
        // enough to fail.
        EXPECT_LT(glm::length(m.BoundsMin() - c.min), 1e-4f);
        EXPECT_LT(glm::length(m.BoundsMax() - c.max), 1e-4f);
        ASSERT_EQ(m.Normals().size(), m.VertexCount());
        ASSERT_EQ(m.Triangles().size() % 3, 0u);
        // An index equal to the vertex count is already out of range, hence strictly less.
        for (auto i : m.Triangles()) ASSERT_LT(i, m.VertexCount());
        for (const Vector3& n : m.Normals()) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
    }
    // Asking again gives the same shared mesh.
    EXPECT_EQ(&Mesh::Primitive(PrimitiveType::Box), &Mesh::Primitive(PrimitiveType::Box));
}

TEST_F(MeshAndMaterialTest, SharedMaterialsOwnCopiesAndPropertyBlocks) {
    Material shared(Color(1, 0, 0, 1));
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B");
    auto& ra = a.AddComponent<MeshRenderer>();
    auto& rb = b.AddComponent<MeshRenderer>();
    ra.SetSharedMaterial(&shared);
    rb.SetSharedMaterial(&shared);
    shared.SetColor(Color(0, 1, 0, 1));  // a shared change reaches both
    EXPECT_EQ(rb.GetSharedMaterial()->GetColor(), Color(0, 1, 0, 1));
    // A renderer's own material leaves the shared one alone, and is made once.
    Material& own = ra.GetMaterial();
    // From here the first renderer is blue while the shared material stays green, and the second
    // renderer still points at the shared one.
    own.SetColor(Color(0, 0, 1, 1));
    EXPECT_EQ(&ra.GetMaterial(), &own);
    EXPECT_EQ(shared.GetColor(), Color(0, 1, 0, 1));
    EXPECT_EQ(rb.GetSharedMaterial(), &shared);
    // Properties by name; absent ones read as white, 0 and no texture.
    shared.SetFloat("_Glossiness", 0.3f);
    EXPECT_EQ(shared.GetFloat("_Glossiness"), 0.3f);
    // The read comes before HasProperty on purpose: together they show that asking for an absent
    // colour gives white without adding the property.
    EXPECT_EQ(shared.GetColor("_Tint"), Color(1, 1, 1, 1));
    EXPECT_FALSE(shared.HasProperty("_Tint"));
    Texture tex(2, 2, Color(1, 1, 1, 1));
    shared.SetMainTexture(&tex);
    EXPECT_EQ(shared.GetMainTexture(), &tex);
    // Property blocks per material index; an empty block removes the override.
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color(1, 1, 0, 1));
    // Index 1 is used so that the check on index 0 shows a block stays with the index it was set
    // for.
    rb.SetPropertyBlock(block, 1);
    EXPECT_FALSE(rb.HasPropertyBlock(0));
    MaterialPropertyBlock read;
    ASSERT_TRUE(rb.GetPropertyBlock(read, 1));
    EXPECT_EQ(read.GetColor("_Color"), Color(1, 1, 0, 1));
    rb.SetPropertyBlock(MaterialPropertyBlock(), 1);
    EXPECT_FALSE(rb.HasPropertyBlock(1));
}

TEST_F(MeshAndMaterialTest, BlendShapeWeightsAndBonesMoveVertices) {
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}});
    mesh.SetNormals({{0, 0, -1}, {0, 0, -1}});
    mesh.SetTriangles({});
    // One offset per vertex: the first stays put, the second moves 2 along z at full weight. The
    // last list may be empty.
    ASSERT_TRUE(mesh.AddBlendShape(BlendShape{"Recoil", {{0, 0, 0}, {0, 0, 2}}, {}}));
    EXPECT_FALSE(mesh.AddBlendShape(BlendShape{"Wrong", {{0, 0, 0}}, {}}));  // wrong vertex count
    EXPECT_EQ(mesh.GetBlendShapeIndex("Recoil"), 0);

    GameObject& g = GameObject::Create("Gun");
    auto& r = g.AddComponent<SkinnedMeshRenderer>();
    r.SetMesh(&mesh);
    EXPECT_EQ(r.RenderMesh(), &mesh);  // nothing to bend: the mesh itself
    // Weights are percentages, so 50 applies half of the offset: z becomes 0 + 2 * 0.5 = 1 for the
    // second vertex.
    r.SetBlendShapeWeight(0, 50);
    r.SetBlendShapeWeight(3, 50);  // no such shape: ignored
    EXPECT_EQ(r.GetBlendShapeWeight(0), 50);
    EXPECT_EQ(r.GetBlendShapeWeight(3), 0);
    const Mesh* bent = r.RenderMesh();
    // The bent result lives in a mesh of its own, which is why the source still reads (0, 1, 0)
    // below.
    ASSERT_NE(bent, &mesh);
    EXPECT_EQ(bent->Vertices()[1], Vector3(0, 1, 1));
    EXPECT_EQ(mesh.Vertices()[1], Vector3(0, 1, 0));

    // One bone carries the top vertex; moving the bone moves it.
    GameObject& bone = GameObject::Create("Bone");
    bone.GetTransform().SetParent(&g.GetTransform());
    mesh.SetBoneWeights({BoneWeight{}, BoneWeight{}});
    // With an identity bind pose the bone's offset is added unchanged: (0, 1, 0) + (3, 0, 0) = (3,
    // 1, 0).
    mesh.SetBindPoses({Matrix4x4(1.0f)});
    r.SetBones({Ref<Transform>(&bone.GetTransform())});
    // Clears the earlier shape, which would otherwise add its 1 along z to the skinned result.
    r.SetBlendShapeWeight(0, 0);
    bone.GetTransform().SetLocalPosition(Vector3(3, 0, 0));
    EXPECT_EQ(r.RenderMesh()->Vertices()[1], Vector3(3, 1, 0));
}

TEST_F(MeshAndMaterialTest, EnvironmentSettingsApplyWhenEnabled) {
    // The current settings are global, so a copy is put back at the end. The checks between are
    // EXPECT, since a failing ASSERT would return before the restore.
    const RenderSettings before = RenderSettings::Current();
    RenderSettings foggy;
    foggy.fog = true;
    foggy.skyColor = Color(0.9f, 0.5f, 0.2f, 1);
    GameObject& g = GameObject::Create("Environment");
    // Inactive first, so the component gets its settings before activation applies them.
    g.SetActive(false);
    g.AddComponent<EnvironmentSettings>().SetSettings(foggy);
    EXPECT_FALSE(RenderSettings::Current().fog);  // not active yet
    g.SetActive(true);
    EXPECT_TRUE(RenderSettings::Current().fog);
    EXPECT_EQ(RenderSettings::Current().skyColor, Color(0.9f, 0.5f, 0.2f, 1));
    RenderSettings::Current() = before;
}

TEST_F(MeshAndMaterialTest, ImageFilesLoadBottomRowFirst) {
    // A 1 x 2 PNG: red on top, blue below.
    const unsigned char rows[] = {255, 0, 0, 255, 0, 0, 255, 255};
    const std::string path = (std::filesystem::path(Application::PersistentDataPath()) / "two.png").string();
    // The stride of 4 bytes is one pixel of four channels; the first row given becomes the top of
    // the picture.
    ASSERT_TRUE(stbi_write_png(path.c_str(), 1, 2, 4, rows, 4));
    Texture t;
    ASSERT_TRUE(t.LoadFile(path));
    EXPECT_EQ(t.Width(), 1);
    EXPECT_EQ(t.Height(), 2);
    // Row 0 is the bottom, so the file's last row, blue, is read here.
    EXPECT_EQ(t.GetPixel(0, 0), Color(0, 0, 1, 1));
    EXPECT_EQ(t.GetPixel(0, 1), Color(1, 0, 0, 1));
}

TEST_F(MeshAndMaterialTest, MissingImageFileKeepsThePixelsAndSaysWhich) {
    Texture t(1, 1, Color(0, 1, 0, 1));
    // Has to exist before the load, or the message would be logged unseen.
    const test::LogCapture log;
    EXPECT_FALSE(t.LoadFile("textures/missing.png"));
    EXPECT_TRUE(log.Has("textures/missing.png")) << log.All();
    EXPECT_EQ(t.GetPixel(0, 0), Color(0, 1, 0, 1));
}

}  // namespace
}  // namespace tether
