#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/LatticeDeformer.h"
#include "tests/support/EngineTest.h"

namespace tether {
namespace {

class LatticeDeformerTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject& g = GameObject::Create("Rope");
        renderer = &g.AddComponent<MeshRenderer>();
        renderer->SetMesh(&Mesh::Primitive(PrimitiveType::Box));
        deformer = &g.AddComponent<LatticeDeformer>();
    }
    // Index of the box vertex nearest to p.
    static std::size_t Nearest(const Mesh& m, Vector3 p) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < m.VertexCount(); ++i)
            if (glm::length(m.Vertices()[i] - p) < glm::length(m.Vertices()[best] - p)) best = i;
        return best;
    }
    MeshRenderer* renderer = nullptr;
    LatticeDeformer* deformer = nullptr;
};

TEST_F(LatticeDeformerTest, RestLatticeLeavesTheMeshAlone) {
    deformer->Deform();
    const Mesh& source = Mesh::Primitive(PrimitiveType::Box);
    ASSERT_NE(deformer->DeformedMesh(), nullptr);
    EXPECT_EQ(renderer->GetMesh(), deformer->DeformedMesh());
    ASSERT_EQ(deformer->DeformedMesh()->VertexCount(), source.VertexCount());
    for (std::size_t i = 0; i < source.VertexCount(); ++i)
        EXPECT_LT(glm::length(deformer->DeformedMesh()->Vertices()[i] - source.Vertices()[i]), 1e-5f);
    EXPECT_EQ(deformer->BoxSize(), Vector3(1.0f));
}

TEST_F(LatticeDeformerTest, VerticesFollowTheirControlPoints) {
    const Mesh& source = Mesh::Primitive(PrimitiveType::Box);
    deformer->Deform();
    // Moving one corner drags the vertices at that corner fully and leaves the far corner.
    deformer->SetControlPoint(1, 1, 1, deformer->GetRestPoint(1, 1, 1) + Vector3(1, 0, 0));
    deformer->Deform();
    const Mesh& out = *deformer->DeformedMesh();
    const std::size_t corner = Nearest(source, Vector3(0.5f));
    const std::size_t far = Nearest(source, Vector3(-0.5f));
    EXPECT_NEAR(out.Vertices()[corner].x, 1.5f, 1e-5f);
    EXPECT_LT(glm::length(out.Vertices()[far] - source.Vertices()[far]), 1e-5f);
    // The shared material and the source mesh are untouched.
    EXPECT_EQ(source.Vertices()[corner], Vector3(0.5f));
}

TEST_F(LatticeDeformerTest, LayersAlongYBendAndStretchAPath) {
    // Points along the Y axis plus two corners that span the unit box.
    Mesh line;
    line.SetVertices({{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0, -0.5f, 0}, {0, -0.25f, 0}, {0, 0, 0}, {0, 0.5f, 0}});
    renderer->SetMesh(&line);
    deformer->SetResolution(Vector3Int(2, 3, 2));
    deformer->Deform();
    for (int z = 0; z < 2; ++z)
        for (int x = 0; x < 2; ++x) {
            deformer->SetControlPoint(x, 1, z, deformer->GetRestPoint(x, 1, z) + Vector3(0.5f, 0, 0));
            deformer->SetControlPoint(x, 2, z, deformer->GetRestPoint(x, 2, z) + Vector3(0, 1, 0));
        }
    deformer->Deform();
    const auto& v = deformer->DeformedMesh()->Vertices();
    EXPECT_LT(glm::length(v[2] - Vector3(0, -0.5f, 0)), 1e-5f);   // bottom layer at rest
    EXPECT_LT(glm::length(v[3] - Vector3(0.25f, -0.25f, 0)), 1e-5f);  // halfway to the shifted layer
    EXPECT_LT(glm::length(v[4] - Vector3(0.5f, 0, 0)), 1e-5f);    // on the shifted layer
    EXPECT_LT(glm::length(v[5] - Vector3(0, 1.5f, 0)), 1e-5f);    // top layer raised
}

TEST_F(LatticeDeformerTest, WorksAcrossTransformsAndRebindsOnANewMesh) {
    // The deformer on a parent, the mesh on a child moved and scaled inside it.
    GameObject& root = GameObject::Create("Deformer");
    auto& d = root.AddComponent<LatticeDeformer>();
    GameObject& child = GameObject::Create("Model");
    child.GetTransform().SetParent(&root.GetTransform());
    child.GetTransform().SetLocalPosition(Vector3(2, 0, 0));
    child.GetTransform().SetLocalScale(Vector3(2));
    auto& r = child.AddComponent<MeshRenderer>();
    r.SetMesh(&Mesh::Primitive(PrimitiveType::Box));
    d.SetTarget(&r);
    d.Deform();
    EXPECT_LT(glm::length(d.BoxCenter() - Vector3(2, 0, 0)), 1e-5f);
    EXPECT_LT(glm::length(d.BoxSize() - Vector3(2)), 1e-5f);
    // Raising the whole top layer by 1 in deformer space lifts the top vertices by 0.5 in the
    // child's (scaled) space.
    for (int z = 0; z < 2; ++z)
        for (int x = 0; x < 2; ++x) d.SetControlPoint(x, 1, z, d.GetRestPoint(x, 1, z) + Vector3(0, 1, 0));
    d.Deform();
    const Mesh& out = *d.DeformedMesh();
    float top = -1e9f;
    for (const Vector3& p : out.Vertices()) top = std::max(top, p.y);
    EXPECT_NEAR(top, 1.0f, 1e-5f);

    // A new source mesh on the renderer is bound afresh.
    r.SetMesh(&Mesh::Primitive(PrimitiveType::Sphere));
    d.Rebind();
    d.Deform();
    EXPECT_EQ(d.DeformedMesh()->VertexCount(), Mesh::Primitive(PrimitiveType::Sphere).VertexCount());
}

}  // namespace
}  // namespace tether
