// The follower: its target (set, or the level's player), the distance to it and the heading.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/Rotation.h"
#include "game/roles/ILevelPlayer.h"
#include "tests/game/characters/EnemyFixture.h"

namespace tether::test {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// The smallest player level play knows: a registered transform.
class StandInPlayer final : public Component, public ILevelPlayer {
    TETHER_TYPE_INLINE(StandInPlayer, Component)

public:
    Transform& PlayerTransform() override { return GetTransform(); }
    void OnTransitionStarted(TransitionPath&) override {}
    // Adding the component is enough to make it the level's player, with no separate call in the
    // test.
    void Awake() override { ILevelPlayer::SetInstance(this); }
};

class Follower : public EnemyFixture {
protected:
    // The object belongs to the engine, so a test that wants the target gone destroys it there and
    // does not free it.
    Transform& MakeTarget(const Vector3& at) {
        GameObject& target = GameObject::Create("Target");
        target.GetTransform().SetPosition(at);
        return target.GetTransform();
    }
};

TEST_F(Follower, WithoutTargetTheDistanceIsInfinite) {
    Character& robot = SpawnEnemy();
    CharacterFollower& follower = FollowerOf(robot);
    follower.OnActorActivated();  // no player registered: nothing to fill
    Frames(3);
    EXPECT_EQ(follower.Target(), nullptr);
    EXPECT_EQ(follower.DistanceToTarget(), kInf);

    // A target that goes away leaves no stale distance behind.
    Transform& target = MakeTarget({0.0f, 0.0f, 2.0f});
    follower.SetTarget(&target);
    // The distance is refreshed by the frame update, so a frame has to pass after the target is
    // set.
    Frames(1);
    EXPECT_NEAR(follower.DistanceToTarget(), 2.0f, 1e-4f);
    engine->Destroy(target.GetGameObject());
    // After this frame the follower must report null and infinity again, not the 2 m it measured
    // last.
    Frames(1);
    EXPECT_EQ(follower.Target(), nullptr);
    EXPECT_EQ(follower.DistanceToTarget(), kInf);
}

TEST_F(Follower, MeasuresAndTurnsTheRagdollToTheTargetByYawOnly) {
    Character& robot = SpawnEnemy();
    CharacterFollower& follower = FollowerOf(robot);
    // Up and to the right-front: 3 m right, 4 m ahead, 12 m up.
    follower.SetTarget(&MakeTarget({3.0f, 12.0f, 4.0f}));
    Frames(1);
    // Height counts in the distance: the square root of 9 + 144 + 16 is 13.
    EXPECT_NEAR(follower.DistanceToTarget(), 13.0f, 1e-3f);
    const Quaternion heading = RagdollOf(robot).TargetRotation();
    const Vector3 forward = heading * kVector3Forward;
    EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
    // The heading ignores the 12 m of height. On the ground the offset is 3 right and 4 ahead,
    // length 5, which gives 0.6 and 0.8.
    EXPECT_NEAR(forward.x, 0.6f, 1e-4f);
    EXPECT_NEAR(forward.z, 0.8f, 1e-4f);
}

TEST_F(Follower, TakesThePlayerWhenAuthoredTo) {
    // One authoring of the two fill flags, with whether the player should be the target after
    // spawning and then after activation.
    struct Case {
        const char* name;
        bool atStart, atActivated;
        bool targetAfterStart, targetAfterActivation;
    };
    const Case cases[] = {
        {"neither", false, false, false, false},
        {"at start", true, false, true, true},
        {"at activation", false, true, false, true},
    };
    // Created before any robot, since the "at start" case looks for the player while the robot is
    // being spawned.
    StandInPlayer& player = GameObject::Create("Player").AddComponent<StandInPlayer>();
    for (const Case& c : cases) {
        EnemyAuthoring authoring;
        authoring.follower = {{"fillWithPlayerAtStart", c.atStart}, {"fillWithPlayerAtActorActivated", c.atActivated}};
        Character& robot = SpawnEnemy({0.0f, 0.0f, 0.0f}, authoring);
        CharacterFollower& follower = FollowerOf(robot);
        EXPECT_EQ(follower.Target() == &player.GetTransform(), c.targetAfterStart) << c.name;
        // Called by hand to separate the two moments: the "at activation" robot must have no
        // player target before this line and have it after.
        follower.OnActorActivated();
        EXPECT_EQ(follower.Target() == &player.GetTransform(), c.targetAfterActivation) << c.name;
        // Every case spawns at the origin, so the old robot is removed, and a frame passes, before
        // the next one appears.
        engine->Destroy(robot.GetGameObject());
        Frames(1);
    }
}

}  // namespace
}  // namespace tether::test
