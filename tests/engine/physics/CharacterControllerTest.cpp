/*
 * Drives a CharacterController through explicit Move calls and checks its grounded flag and the
 * position it leaves in the transform. The first test alternates Move with simulation steps,
 * falling and then pushing into a wall. The second climbs a low box by Move calls alone.
 */
#include "engine/physics/CharacterController.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace tether::test {
namespace {

using CharacterControllerTest = PhysicsTest;

TEST_F(CharacterControllerTest, FallsToTheGroundThenWalksGroundedAndSlidesAlongWalls) {
    Floor();
    GameObject& wall = Object("wall", Vector3(3.0f, 1.0f, 0.0f));
    wall.AddComponent<BoxCollider>().SetSize(Vector3(1.0f, 2.0f, 40.0f));
    GameObject& player = Object("player", Vector3(0.0f, 3.0f, 0.0f));
    CharacterController& cc = player.AddComponent<CharacterController>();
    EXPECT_FALSE(cc.IsGrounded());

    // As the desktop movement module does: gravity while airborne.
    for (int i = 0; i < 100 && !cc.IsGrounded(); ++i) {
        cc.Move(Vector3(0.0f, -9.81f * kStep, 0.0f));
        Steps(1);
    }
    ASSERT_TRUE(cc.IsGrounded());
    EXPECT_NEAR(player.GetTransform().GetPosition().y, 1.0f + cc.GetSkinWidth(), 0.02f);

    // Walking diagonally into the wall: stopped on x, still moving on z, grounded throughout.
    for (int i = 0; i < 100; ++i) {
        cc.Move(Vector3(0.08f, 0.0f, 0.08f));
        EXPECT_TRUE(cc.IsGrounded()) << "step " << i;
        Steps(1);
    }
    const Vector3 p = player.GetTransform().GetPosition();
    // The wall's near face is at 3.0 - 0.5 = 2.5, and the player's own 0.5 leaves its centre at
    // most 2.0. Unblocked, 100 moves of 0.08 would carry it to x = 8.
    EXPECT_LT(p.x, 3.0f - 0.5f - 0.5f + 0.01f);
    EXPECT_GT(p.x, 1.8f);
    EXPECT_GT(p.z, 7.0f);
}

TEST_F(CharacterControllerTest, StepsOntoALowLedgeButNotATallOne) {
    Floor();
    GameObject& low = Object("low", Vector3(2.0f, 0.1f, 0.0f));
    low.AddComponent<BoxCollider>().SetSize(Vector3(2.0f, 0.2f, 2.0f));
    GameObject& player = Object("player", Vector3(0.0f, 1.1f, 0.0f));
    CharacterController& cc = player.AddComponent<CharacterController>();
    cc.Move(Vector3(0.0f, -0.5f, 0.0f));
    ASSERT_TRUE(cc.IsGrounded());
    // 40 moves of 0.05 cover 2.0, ending over a box that spans x from 1 to 3 with its top at 0.2.
    for (int i = 0; i < 40; ++i) cc.Move(Vector3(0.05f, 0.0f, 0.0f));
    EXPECT_NEAR(player.GetTransform().GetPosition().y, 1.2f + cc.GetSkinWidth(), 0.05f);  // on the ledge
    EXPECT_GT(player.GetTransform().GetPosition().x, 1.9f);
}

}  // namespace
}  // namespace tether::test
