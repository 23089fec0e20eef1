/*
 * Checks how a tied rope is drawn: points along its path, render ends, widths, anchor models,
 * extra static meshes and the bent model, and finally a picture read back from a window. Most
 * tests take a rope from the shipped pool, let Tie join it to two boxes, run a frame and read the
 * result. Those that change a skin setting do it through SkinOf before tying. The last test needs
 * a display and is skipped without one.
 */
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/assets/Instantiate.h"
#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/LatticeDeformer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/AnchorPoint.h"
#include "game/player/RopeSkin.h"
#include "game/player/StaticRopeMesh.h"
#include "game/player/StaticRopeMeshSpawner.h"
#include "game/player/ThreeDRopeUtility.h"
#include "tests/game/player/KnotTemplate.h"
#include "tests/game/player/RopeFixture.h"
#include "tests/support/Screenshot.h"

namespace tether::test {
namespace {

TEST(ThreeDRopeUtilityTest, PointInRopeStaysOnThePath) {
    const std::vector<Vector3> path{Vector3(0.0f), Vector3(4.0f, 0.0f, 0.0f), Vector3(4.0f, 4.0f, 0.0f),
                                    Vector3(0.0f, 4.0f, 0.0f)};
    struct Case {
        std::vector<Vector3> points;
        float t;
        Vector3 expected;
    };
    // No points give the origin, and a single point is returned whatever t is. With four points a
    // step is 1/4: at 0.375 the remainder 0.125 times the 4 units to the next point gives 0.5. At
    // 0.99 the step is already the last point, which has no successor, so the result stays there.
    const Case cases[] = {
        {{}, 0.5f, Vector3(0.0f)},
        {{Vector3(1.0f, 2.0f, 3.0f)}, 0.7f, Vector3(1.0f, 2.0f, 3.0f)},
        {path, 0.0f, path[0]},
        // s = 1/4: t = 0.375 is in step 1, moved by the raw remainder 0.125 toward position 2.
        {path, 0.375f, Vector3(4.0f, 0.5f, 0.0f)},
        {path, 0.99f, path[3]},
        {path, 1.0f, path[3]},
    };
    for (const Case& c : cases) {
        const Vector3 p = ThreeDRopeUtility::GetPointInRope(c.points, c.t);
        EXPECT_NEAR(glm::length(p - c.expected), 0.0f, 1e-4f) << "t = " << c.t << ", n = " << c.points.size();
    }
}

class RopeRenderingTest : public RopeTest {
protected:
    // A finished rope between two weightless boxes 6 m apart.
    std::shared_ptr<const Connection> Tie(Rope& rope) {
        // Without gravity the boxes stay level, and only the rope itself can move them.
        Physics::SetGravity(Vector3(0.0f));
        // The screenshot test finds the boxes by these two names to give them a mesh.
        Rigidbody& a = Box("a", Vector3(-3.0f, 0.0f, 0.0f));
        Rigidbody& b = Box("b", Vector3(3.0f, 0.0f, 0.0f));
        return rope.MakeConnection(BoxPoint(a), BoxPoint(b), true);
    }
    RopeSkin& SkinOf(Rope& rope) {
        // The rope gets its own copy of the skin, so a changed setting does not reach the skin it
        // was copied from or other ropes that use it.
        RopeSkin& skin = Instantiate(*rope.GetCurrentSkin());
        rope.SetCurrentSkin(&skin);
        return skin;
    }
};

TEST_F(RopeRenderingTest, RenderEndsLieBehindTheAnchorsUnlessTheSkinSaysNot) {
    for (bool atAnchors : {false, true}) {
        SCOPED_TRACE(atAnchors ? "at anchors" : "with depth");
        Rope& rope = TakeRope();
        SkinOf(rope).SetDontUseConnectionsDepth(atAnchors);
        const auto connection = Tie(rope);
        Frames(1);
        rope.FixedUpdate();  // the path as of now, with no physics step since
        const Vector3 anchorA = connection->pointA().connectedAnchor->GetRigidbody()->GetPosition();
        const Vector3 renderA = rope.RenderPositions().front();
        const float depth = atAnchors ? 0.0f : rope.EndPointsDefaultDepth();
        EXPECT_NEAR(glm::length(renderA - anchorA), depth, 1e-4f);
        // The distance alone would also accept an end moved toward the rope, so the side is
        // checked too. At the anchors the depth is zero and there is no side to check.
        if (!atAnchors) {
            // Behind: farther from the rope's next point than the anchor is.
            const Vector3 next = rope.RenderPositions()[1];
            EXPECT_GT(glm::length(renderA - next), glm::length(anchorA - next));
        }
    }
}

TEST_F(RopeRenderingTest, EndOnTopOfItsNeighbourUsesTheIdentityDirection) {
    Rope& rope = TakeRope();
    rope.SetAttractionEnabled(false);  // held, not pulling: the chain does not yank its start away
    const auto connection = Tie(rope);
    Frames(1);
    rope.FixedUpdate();
    // Right after a step the start segment sits on anchor A, within 0.1 of it.
    const Vector3 anchorA = connection->pointA().connectedAnchor->GetRigidbody()->GetPosition();
    const Vector3 next = rope.RenderPositions()[1];
    // Confirms the premise: the neighbour is so close to the anchor that the two give no usable
    // direction.
    ASSERT_LT(glm::length(next - anchorA), 0.1f);
    // The identity direction looks along +z, so behind it is -z by the default depth. The rope
    // runs along x, so an end placed along the rope would miss this point.
    const Vector3 expected = anchorA + Vector3(0.0f, 0.0f, -rope.EndPointsDefaultDepth());
    EXPECT_NEAR(glm::length(rope.RenderPositions().front() - expected), 0.0f, 1e-4f);
}

TEST_F(RopeRenderingTest, WidthProfileFollowsTheEndsOrTheSkinsConstantWidth) {
    for (bool constant : {false, true}) {
        SCOPED_TRACE(constant ? "constant" : "per end");
        Rope& rope = TakeRope();
        SkinOf(rope).SetConstantWidth(constant, 0.7f);
        const auto connection = Tie(rope);
        Frames(1);
        const AnimationCurve& width = rope.RopeWidthCurve();
        // An end without an agent has width 1. Without a constant width the profile narrows to 0.5
        // in the middle; with one it is 0.7 throughout.
        const float end = constant ? 0.7f : 1.0f;
        EXPECT_FLOAT_EQ(width.Evaluate(0.0f), end);
        EXPECT_FLOAT_EQ(width.Evaluate(0.5f), constant ? 0.7f : 0.5f);
        EXPECT_FLOAT_EQ(width.Evaluate(1.0f), end);
        // The anchor's model is scaled by the width of its end, so it matches the rope where they
        // meet.
        EXPECT_FLOAT_EQ(connection->pointB().connectedAnchor->GetModel()->GetLocalScale().y, end);
    }
}

TEST_F(RopeRenderingTest, AnchorModelIsDrawnAtItsAuthoredSizeTimesTheEndWidth) {
    Rope& rope = TakeRope();
    Physics::SetGravity(Vector3(0.0f));
    Rigidbody& a = Box("a", Vector3(-3.0f, 0.0f, 0.0f));
    Rigidbody& b = Box("b", Vector3(3.0f, 0.0f, 0.0f));
    // Tie is not used here because the agent has to be on the box before the connection is made,
    // when its width of 0.5 is asked for.
    b.GetGameObject().AddComponent<RecordingAgent>().config = ConnectionConfig(true, 0.5f);
    const auto connection = rope.MakeConnection(BoxPoint(a), BoxPoint(b), true);
    Frames(1);
    // The shipped anchor is 0.3 across at width 1 (an end without agent).
    struct Case {
        const char* end;
        const ConnectedPoint& point;
        float drawn;
    };
    for (const Case& c : {Case{"no agent", connection->pointA(), 0.3f}, Case{"width 0.5", connection->pointB(), 0.15f}}) {
        SCOPED_TRACE(c.end);
        const MeshRenderer* renderer =
            c.point.connectedAnchor->GetModel()->GetGameObject().GetComponentInChildren<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        const Mesh& mesh = *renderer->GetMesh();
        const Matrix4x4 drawnWith = renderer->RenderMatrix();
        // The length of a matrix column is the scale on that axis, whatever the rotation, and
        // includes the scales of the parents. Times the extent of the mesh it gives the drawn
        // size: 0.3 at width 1 and 0.3 * 0.5 = 0.15 at the other end.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR((mesh.BoundsMax()[axis] - mesh.BoundsMin()[axis]) * glm::length(Vector3(drawnWith[axis])),
                        c.drawn, 1e-4f)
                << "axis " << axis;
    }
}

TEST_F(RopeRenderingTest, StaticMeshesSpawnOnlyWhereTheSkinAllowsThem) {
    Template knot;
    AuthorKnot(knot, "knot");
    for (bool allowed : {true, false}) {
        SCOPED_TRACE(allowed ? "allowed" : "disallowed");
        Rope& rope = TakeRope();
        RopeSkin& skin = SkinOf(rope);
        skin.SetSpawnStaticMeshes(allowed);
        const auto connection = Tie(rope);
        const ConnectedPoint& end = connection->pointB();
        Transform& anchor = end.connectedAnchor->GetTransform();

        StaticRopeMesh* onAnchor = nullptr;
        StaticRopeMesh* atPoint = nullptr;
        // The overload without a rotation hangs the mesh on the anchor; the one with a rotation
        // puts it at the original connection point.
        EXPECT_EQ(Extenstions::TrySpawn(knot, end, onAnchor), allowed);
        EXPECT_EQ(Extenstions::TrySpawn(knot, end, kQuaternionIdentity, atPoint), allowed);
        // A refused spawn must leave the caller's pointer null, not only return false.
        if (!allowed) {
            EXPECT_EQ(onAnchor, nullptr);
            EXPECT_EQ(atPoint, nullptr);
            continue;
        }
        ASSERT_NE(onAnchor, nullptr);
        EXPECT_EQ(onAnchor->GetTransform().GetParent(), &anchor);
        EXPECT_NEAR(glm::length(onAnchor->GetTransform().GetPosition() - anchor.GetPosition()), 0.0f, 1e-4f);
        ASSERT_NE(skin.StaticMeshesMaterial(), nullptr);
        // The knot names no material of its own. It takes the skin's, so that it matches the rope
        // it sits on.
        EXPECT_EQ(onAnchor->GetRenderer()->GetSharedMaterial(), skin.StaticMeshesMaterial());
        ASSERT_NE(atPoint, nullptr);
        EXPECT_NEAR(glm::length(atPoint->GetTransform().GetPosition() - end.originalPoint.worldPoint()), 0.0f, 1e-4f);
    }
}

TEST_F(RopeRenderingTest, ModelIsBentAlongTheRope) {
    Rope& rope = TakeRope();
    Tie(rope);
    Frames(1);
    const auto* deformer = rope.GetGameObject().GetComponentInChildren<LatticeDeformer>();
    ASSERT_NE(deformer, nullptr);
    // The lattice's far rows sit on the two render ends.
    const Vector3Int size = deformer->Resolution();
    const Transform& axis = deformer->GetTransform();
    // Control points are in the deformer's local space and must be transformed before they can be
    // compared with world positions. The y index runs along the rope, row 0 at the first end.
    const Vector3 first = axis.TransformPoint(deformer->GetControlPoint(0, 0, 0));
    const Vector3 last = axis.TransformPoint(deformer->GetControlPoint(0, size.y - 1, 0));
    // The boxes stand at x = -3 and 3, so a limit of 2.5 leaves half a metre for the movement of
    // the first frame.
    EXPECT_LT(first.x, -2.5f);
    EXPECT_GT(last.x, 2.5f);
}

}  // namespace
}  // namespace tether::test

namespace tether::test {
namespace {

// The rope drawn between two boxes: its pale model must show in the gap between them.
TEST_F(RopeRenderingTest, ScreenshotShowsTheRopeBetweenTwoBoxes) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display server (run under xvfb-run for the screenshot test)";
    auto display = Display::Open(DisplayOptions{false, 640, 360, "rope"});
    if (!display) GTEST_SKIP() << "no window or OpenGL 3.3 context could be made on this display";

    GameObject& camObj = GameObject::Create("Camera");
    Camera& camera = camObj.AddComponent<Camera>();
    camera.SetClearFlags(CameraClearFlags::SolidColor);
    camera.SetBackgroundColor(Color(0.1f, 0.12f, 0.18f, 1.0f));
    camObj.GetTransform().SetPosition(Vector3(0.0f, 1.0f, -7.0f));
    camObj.GetTransform().LookAt(Vector3(0.0f));
    GameObject::Create("Light").AddComponent<Light>().GetTransform().LookAt(Vector3(0.3f, -1.0f, 0.6f));
    Material boxMaterial(Color(0.2f, 0.4f, 0.9f, 1.0f));

    Rope& rope = TakeRope();
    Tie(rope);
    for (const char* name : {"a", "b"}) {
        auto& r = GameObject::Find(name)->AddComponent<MeshRenderer>();
        r.SetMesh(&Mesh::Primitive(PrimitiveType::Box));
        r.SetSharedMaterial(&boxMaterial);
    }
    // A few whole frames go by before the picture is taken, so the rope has been simulated and
    // drawn in its tied state.
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(display->PumpEvents());
        engine->Tick();
        display->Present();
    }
    const Screenshot shot = TakeScreenshot(*display, "rope.png");
    ASSERT_TRUE(shot);
    const int w = shot.width, h = shot.height;
    int pale = 0, blue = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = shot.TopDown(x, y);
            // Pale pixels count only in the middle fifth, columns 257 to 383 of 640, which lies in
            // the gap between the boxes. Blue ones count everywhere. The background is dark in all
            // three channels, about 26, 31 and 46 of 255, and passes neither test.
            const bool centre = x > w * 2 / 5 && x < w * 3 / 5;
            pale += centre && p[0] > 150 && p[1] > 150 && p[2] > 130 ? 1 : 0;
            blue += p[2] > 150 && p[0] < 120 ? 1 : 0;
        }
    EXPECT_GT(blue, 200) << "both boxes are drawn";
    EXPECT_GT(pale, 100) << "the rope crosses the middle of the picture";
}

}  // namespace
}  // namespace tether::test
