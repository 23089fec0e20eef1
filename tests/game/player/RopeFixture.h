#pragma once
// Scenes for the rope tests: the shipped rope pool on a fresh asset database, boxes, and an
// agent that writes down what it is told.
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "game/player/Connection.h"
#include "game/roles/IRopeAgent.h"
#include "game/player/Rope.h"
#include "pooling/PoolObject.h"
#include "pooling/PoolObjectReference.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace tether::test {

// Answers with `config` and records each call as "register A", "unregister B", ...
class RecordingAgent : public Component, public IRopeAgent {
    TETHER_TYPE_INLINE(RecordingAgent, Component)

public:
    IRopeAgent* GetRopetAgent() override { return this; }
    ConnectionConfig GetConnectionConfig() const override { return config; }
    void RegisterRope(IRope& rope, const Connection& connection, const ConnectedPoint& point) override {
        Record("register", rope, connection, point);
    }
    void UnregisterRope(IRope& rope, const Connection& connection, const ConnectedPoint& point) override {
        Record("unregister", rope, connection, point);
    }

    ConnectionConfig config = ConnectionConfig::Default();
    std::vector<std::string> calls;
    std::vector<const IRope*> ropes;

private:
    void Record(const char* what, IRope& rope, const Connection& connection, const ConnectedPoint& point) {
        calls.push_back(std::string(what) + (&point == &connection.pointA() ? " A" : " B"));
        ropes.push_back(&rope);
    }
};

class RopeTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        AssetDatabase::ResetMain(Application::ContentPath());
        pool = AssetDatabase::Main().Load<PoolObject>("player/RopePool.json");
        ASSERT_NE(pool, nullptr);
        pool->Init();
        ropes = PoolObjectReference<Rope>(pool);
        ASSERT_FALSE(ropes.IsInvalid());
    }
    void TearDown() override {
        PhysicsTest::TearDown();
        AssetDatabase::ResetMain(Application::ContentPath());
    }

    Rope& TakeRope() {
        Rope* rope = ropes.Get();
        EXPECT_NE(rope, nullptr);
        return *rope;
    }
    // A free-floating box with a dynamic connection point at its centre.
    ConnectionPoint BoxPoint(Rigidbody& box) { return ConnectionPoint::Dynamic(box, box.GetPosition(), kVector3Up); }
    // A point fixed in the world on a plain object.
    ConnectionPoint FixedPoint(const Vector3& at) {
        GameObject& post = Object("post", at);
        return ConnectionPoint::Static(&post.GetTransform(), at, kVector3Up);
    }
    static float Distance(const Rigidbody& a, const Rigidbody& b) { return glm::length(a.GetPosition() - b.GetPosition()); }

    PoolObject* pool = nullptr;
    PoolObjectReference<Rope> ropes;
};

}  // namespace tether::test
