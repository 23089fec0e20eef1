/*
 * Destroys objects, components and a scene, then checks what is left through Ref handles, the
 * engine's object count and the journal Recorder writes. Destroy only marks its target until the
 * frame ends or FlushDestroyed runs, while DestroyImmediate acts within the call. The journal is
 * shared, so the tests that read it clear it first.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Engine.h"
#include "tests/support/EngineTest.h"

namespace tether::test {
namespace {

using DestructionTest = EngineTest;

TEST_F(DestructionTest, DestroyWaitsForTheEndOfTheFrameThenReferencesReadEmpty) {
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child");
    child.GetTransform().SetParent(&parent.GetTransform());
    Ref<GameObject> parentRef(&parent);
    Ref<Recorder> childComponent(&child.AddComponent<Recorder>());
    Ref<Transform> childTransform(&child.GetTransform());

    Destroy(&parent);
    EXPECT_TRUE(parentRef);  // still there until the frame ends
    // The mark reaches the whole subtree at once, down to the child's component, before anything
    // is freed.
    EXPECT_TRUE(childComponent->IsDestroying());
    engine->FlushDestroyed();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childComponent);
    EXPECT_FALSE(childTransform);
    EXPECT_EQ(parentRef.Get(), nullptr);
    EXPECT_EQ(engine->ObjectCount(), 0u);
}

TEST_F(DestructionTest, SlotReuseDoesNotReviveOldReferences) {
    Ref<GameObject> old(&GameObject::Create("old"));
    DestroyImmediate(old.Get());
    GameObject& fresh = GameObject::Create("fresh");  // likely takes the freed slot
    EXPECT_FALSE(old);
    // Ids differ even when the slot is the same, which is what keeps the old reference empty.
    EXPECT_NE(old.Id(), fresh.GetId());
}

TEST_F(DestructionTest, DestroyingAComponentLeavesItsObject) {
    GameObject& go = GameObject::Create("go");
    Journal().clear();
    auto& r = go.AddComponent<Recorder>();
    Frames(1);
    Destroy(&r);
    Destroy(&r);  // twice is once
    Frames(1);
    EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "r.OnDestroy"), 1);
    // Counts game objects only: the object's Transform is still there but adds nothing.
    EXPECT_EQ(engine->ObjectCount(), 1u);
}

TEST_F(DestructionTest, TransformCannotBeDestroyedAlone) {
    GameObject& go = GameObject::Create("go");
    DestroyImmediate(&go.GetTransform());
    EXPECT_TRUE(Ref<Transform>(&go.GetTransform()));
}

// Destroys another object from inside a frame moment, immediately.
class Killer : public Component {
    TETHER_TYPE(Killer, Component)
public:
    Ref<GameObject> victim;
    void Update() override { DestroyImmediate(victim.Get()); }
};
TETHER_REGISTER(Killer) {}

// The killer is created first, so its Update runs ahead of the victim's in the same walk.
// OnDestroy as the last entry shows that no LateUpdate followed either.
TEST_F(DestructionTest, ImmediateDestructionDuringTheWalkSkipsTheVictim) {
    Journal().clear();
    auto& killer = GameObject::Create("killer").AddComponent<Killer>();
    GameObject& victim = GameObject::Create("victim");
    victim.AddComponent<Recorder>().tag = "victim";
    killer.victim = &victim;
    Frames(1);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "victim.Update"), 0);
    EXPECT_EQ(Journal().back(), "victim.OnDestroy");
}

TEST_F(DestructionTest, SurvivorsOfSceneUnloadKeepLiving) {
    Scene& level = engine->CreateScene("Level");
    ASSERT_TRUE(engine->SetActiveScene(level));
    GameObject& keeper = GameObject::Create("keeper");
    // Moves the keeper to the persistent scene, out of reach of the unload; doomed stays in the
    // active scene, Level, and goes with it.
    DontDestroyOnLoad(keeper);
    Ref<GameObject> doomed(&GameObject::Create("doomed"));
    engine->UnloadSceneNow(level);
    EXPECT_FALSE(doomed);
    EXPECT_EQ(GameObject::Find("keeper"), &keeper);
    EXPECT_EQ(keeper.GetScene(), &engine->PersistentScene());
}

}  // namespace
}  // namespace tether::test
