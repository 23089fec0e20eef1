#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

using PhysicsWorldTest = PhysicsTest;

TEST_F(PhysicsWorldTest, ANewEngineStartsWithoutAWorldAndWithDefaultSettings) {
    const PhysicsSettings defaults;
    Physics::SetGravity(Vector3(0.0f, -1.0f, 0.0f));
    Physics::IgnoreLayerCollision(8, 9);
    Box("box", Vector3(0.0f));
    Steps(1);
    ASSERT_NE(PhysicsWorld::Find(), nullptr);

    engine.reset();
    EXPECT_EQ(PhysicsWorld::Find(), nullptr);
    EXPECT_EQ(Physics::GetGravity(), defaults.gravity);
    // Without an engine a setting has nowhere to go: refused, and said so.
    {
        const LogCapture errors(LogLevel::Error);
        Physics::SetGravity(Vector3(0.0f, -2.0f, 0.0f));
        EXPECT_TRUE(errors.Has("need a running engine")) << errors.All();
    }
    EXPECT_EQ(Physics::GetGravity(), defaults.gravity);

    engine = std::make_unique<Engine>();
    Time::SetFixedFrameTime(kStep);  // a new engine resets time
    EXPECT_EQ(PhysicsWorld::Find(), nullptr);
    EXPECT_EQ(Physics::GetGravity(), defaults.gravity);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
    Rigidbody& ball = Ball("ball", Vector3(0.0f, 100.0f, 0.0f));
    Steps(50);
    EXPECT_NEAR(ball.GetVelocity().y, defaults.gravity.y, 0.1f);  // one second under the default gravity
}

}  // namespace
}  // namespace tether::test
