/*
 * Checks how transforms combine through their parents, keep sibling order and report changes. A
 * child's world pose is worked out from its local pose and its ancestors, so changing a parent
 * changes the child without touching its local values. Root objects are ordered by their scene in
 * the same way as children are by their parent. The tests on roots expect the scene to hold no
 * others than the ones they create.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Rotation.h"
#include "tests/support/EngineTest.h"

namespace tether::test {
namespace {

using TransformTest = EngineTest;

// Each component may differ by 1e-4. A failure is reported at this line and not at the caller's,
// so the printed values are the clue to which check failed.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, 1e-4f))) << a.x << "," << a.y << "," << a.z << " vs " << b.x << ","
                                                          << b.y << "," << b.z;
}

TEST_F(TransformTest, WorldPoseComposesThroughParents) {
    Transform& parent = GameObject::Create("p").GetTransform();
    Transform& child = GameObject::Create("c").GetTransform();
    parent.SetLocalPosition({1, 0, 0});
    parent.SetLocalRotation(EulerDegrees({0, 90, 0}));
    parent.SetLocalScale({2, 2, 2});
    child.SetParent(&parent, false);
    child.SetLocalPosition({0, 0, 1});
    // +Z turned 90 degrees about +Y is +X; scaled by 2.
    ExpectNear(child.GetPosition(), {3, 0, 0});
    // Forward is a unit direction: the parent's rotation turns it, but the scale of 2 does not
    // lengthen it.
    ExpectNear(child.Forward(), {1, 0, 0});
    ExpectNear(child.InverseTransformPoint(child.GetPosition()), {0, 0, 0});
    // The steps in reverse: (3,0,0) less the position is (2,0,0), turned back it is (0,0,2), and
    // divided by the scale it is (0,0,1).
    ExpectNear(parent.InverseTransformPoint({3, 0, 0}), {0, 0, 1});
    ExpectNear(child.GetLossyScale(), {2, 2, 2});

    parent.SetLocalPosition({0, 5, 0});  // moving the parent moves the child
    ExpectNear(child.GetPosition(), {2, 5, 0});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalPose) {
    Transform& parent = GameObject::Create("p").GetTransform();
    parent.SetPosition({10, 0, 0});
    Transform& a = GameObject::Create("a").GetTransform();
    a.SetPosition({1, 2, 3});
    a.SetParent(&parent, true);
    ExpectNear(a.GetPosition(), {1, 2, 3});
    // To stay at world x = 1 under a parent at x = 10, the local x must become 1 - 10 = -9.
    ExpectNear(a.GetLocalPosition(), {-9, 2, 3});

    Transform& b = GameObject::Create("b").GetTransform();
    b.SetPosition({1, 2, 3});
    b.SetParent(&parent, false);
    ExpectNear(b.GetLocalPosition(), {1, 2, 3});
    ExpectNear(b.GetPosition(), {11, 2, 3});

    a.SetParent(&a);  // refused: a cycle
    EXPECT_EQ(a.GetParent(), &parent);
    // a is already a child of parent, so this would close a loop of two; the call changes nothing
    // and parent stays a root.
    parent.SetParent(&a);
    EXPECT_EQ(parent.GetParent(), nullptr);
}

TEST_F(TransformTest, SiblingOrderAndPathLookup) {
    Transform& root = GameObject::Create("root").GetTransform();
    Transform& x = GameObject::Create("x").GetTransform();
    Transform& y = GameObject::Create("y").GetTransform();
    Transform& z = GameObject::Create("z").GetTransform();
    for (Transform* t : {&x, &y, &z}) t->SetParent(&root);
    // The order goes from x, y, z to z, x, y, and after x moves last it is z, y, x.
    z.SetAsFirstSibling();
    EXPECT_EQ(root.GetChild(0), &z);
    EXPECT_EQ(x.GetSiblingIndex(), 1u);
    x.SetAsLastSibling();
    EXPECT_EQ(root.GetChild(2), &x);
    Transform& leaf = GameObject::Create("leaf").GetTransform();
    leaf.SetParent(&y);
    EXPECT_EQ(root.Find("y/leaf"), &leaf);
    EXPECT_EQ(root.Find("y/none"), nullptr);
    // Roots are ordered in their scene too.
    Scene* scene = root.GetGameObject().GetScene();
    // An object that loses its parent joins the end of the scene's root list.
    leaf.SetParent(nullptr);
    EXPECT_EQ(scene->GetRootGameObjects().back(), &leaf.GetGameObject());
    leaf.SetAsFirstSibling();
    EXPECT_EQ(scene->GetRootGameObjects().front(), &leaf.GetGameObject());
}

// Roots destroyed or reparented in bulk leave the others in their order, and every later
// sibling operation sees the order without the gaps.
TEST_F(TransformTest, RootsKeepTheirOrderAcrossMassRemoval) {
    std::vector<GameObject*> roots;
    for (int i = 0; i < 8; ++i) roots.push_back(&GameObject::Create("r" + std::to_string(i)));
    // Taken before the loop below, because roots[0] is among the objects destroyed.
    Scene& scene = *roots[0]->GetScene();
    for (int i : {0, 2, 3, 7}) engine->Destroy(*roots[std::size_t(i)]);
    // Carries out the pending destruction now, without a frame. From here only entries 1, 4, 5 and
    // 6 of roots may be used.
    engine->FlushDestroyed();
    // r1, r4, r5 and r6 were left; with r5 moved under r1 the roots are r1, r4, r6, so r6 has
    // index 2.
    roots[5]->GetTransform().SetParent(&roots[1]->GetTransform());
    EXPECT_EQ(scene.RootCount(), 3u);
    EXPECT_EQ(roots[6]->GetTransform().GetSiblingIndex(), 2u);
    EXPECT_EQ(scene.GetRootGameObjects(), (std::vector<GameObject*>{roots[1], roots[4], roots[6]}));
    roots[6]->GetTransform().SetAsFirstSibling();
    // The roots were r6, r1, r4 and r5 rejoins at the end. Removing r4 then closes the gap, which
    // brings r5 to index 2.
    roots[5]->GetTransform().SetParent(nullptr);
    engine->Destroy(*roots[4]);
    engine->FlushDestroyed();
    EXPECT_EQ(scene.GetRootGameObjects(), (std::vector<GameObject*>{roots[6], roots[1], roots[5]}));
    EXPECT_EQ(roots[5]->GetTransform().GetSiblingIndex(), 2u);
}

TEST_F(TransformTest, ChangeStampMovesWhenAnAncestorMoves) {
    Transform& parent = GameObject::Create("p").GetTransform();
    Transform& child = GameObject::Create("c").GetTransform();
    child.SetParent(&parent);
    // Stamps are compared only for being equal or different; nothing here relies on their order or
    // step.
    const auto seen = child.ChangeStamp();
    (void)child.GetPosition();
    EXPECT_EQ(child.ChangeStamp(), seen);  // reading is not a change
    parent.SetLocalPosition({1, 0, 0});
    const auto afterFirst = child.ChangeStamp();
    EXPECT_NE(afterFirst, seen);
    // No position is read between the two moves, so a shortcut that skipped children already
    // marked stale would leave the stamp unchanged here.
    parent.SetLocalPosition({2, 0, 0});  // the cached matrix is still stale: stamp must move anyway
    EXPECT_NE(child.ChangeStamp(), afterFirst);
}

TEST_F(TransformTest, EulerAnglesRoundTripInDegrees) {
    Transform& t = GameObject::Create("t").GetTransform();
    // The comparison is made angle by angle, so 270 must come back as 270 and 350 as 350, not as
    // -90 and -10, though the rotations are equal.
    for (Vector3 e : {Vector3{30, 45, 60}, Vector3{0, 270, 0}, Vector3{350, 10, 0}}) {
        t.SetEulerAngles(e);
        ExpectNear(t.GetEulerAngles(), e);
    }
}

}  // namespace
}  // namespace tether::test
