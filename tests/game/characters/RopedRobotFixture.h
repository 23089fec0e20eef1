#pragma once
// A robot on a floor and the shipped rope pool: ropes from the pool tied to the robot's bones.
#include "engine/core/Application.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Connection.h"
#include "game/player/Rope.h"
#include "pooling/PoolObject.h"
#include "pooling/PoolObjectReference.h"
#include "tests/game/characters/RobotFixture.h"

namespace tether::test {

class RopedRobotFixture : public RobotFixture {
protected:
    void SetUp() override {
        RobotFixture::SetUp();
        AssetDatabase::ResetMain(Application::ContentPath());
        LoadRopePool();
        MakeFloor();
    }
    // The shipped pool on the shipped content, again after a test's private content folder.
    void LoadRopePool() {
        _pool = AssetDatabase::Main().Load<PoolObject>("player/RopePool.json");
        ASSERT_NE(_pool, nullptr);
        _pool->Init();
        _ropes = PoolObjectReference<Rope>(_pool);
        ASSERT_FALSE(_ropes.IsInvalid());
    }
    void TearDown() override {
        RobotFixture::TearDown();
        AssetDatabase::ResetMain(Application::ContentPath());
    }

    Rope& TakeRope() {
        Rope* rope = _ropes.Get();
        EXPECT_NE(rope, nullptr);
        return *rope;
    }
    // On the bone's body, where the bone is now.
    static ConnectionPoint BonePoint(Character& robot, HumanBone bone) {
        Rigidbody& body = *BoneOf(robot, bone).Bone().rigidbody();
        return ConnectionPoint::Dynamic(body, body.GetPosition(), kVector3Up);
    }
    // Fixed in the world on a plain object.
    static ConnectionPoint Post(const Vector3& at) {
        GameObject& post = GameObject::Create("Post");
        post.GetTransform().SetPosition(at);
        return ConnectionPoint::Static(&post.GetTransform(), at, kVector3Up);
    }
    // A rope from the bone to a post; finite unless it is still running from the gun.
    std::shared_ptr<const Connection> Tie(Character& robot, HumanBone bone, bool finite = true,
                                          const Vector3& post = Vector3(0.0f, 1.0f, 6.0f)) {
        return TakeRope().MakeConnection(BonePoint(robot, bone), Post(post), finite);
    }

private:
    PoolObject* _pool = nullptr;
    PoolObjectReference<Rope> _ropes;
};

}  // namespace tether::test
