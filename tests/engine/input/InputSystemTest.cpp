/*
 * Checks how raw key, mouse and touch events turn into the per-frame state that callers poll. Each
 * test feeds events, runs engine frames, then queries, and that order matters because the
 * expectations describe the frame just run. Input state is static, so the fixture resets it around
 * each test. Down and up edges last a single frame, while the held state persists between them.
 */
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "tests/support/EngineTest.h"

namespace tether {
namespace {

class InputSystemTest : public test::EngineTest {
protected:
    // The base SetUp goes first because Attach dereferences the engine pointer. Reset precedes
    // Attach, so state left by an earlier test cannot leak in.
    void SetUp() override {
        EngineTest::SetUp();
        InputSystem::Reset();
        InputSystem::Attach(*engine);
    }
    void TearDown() override {
        InputSystem::Reset();
        InputSystem::SetTouchDriven(false);
        EngineTest::TearDown();
    }
};

TEST_F(InputSystemTest, KeysAreDownForOneFrameThenHeldThenUp) {
    InputSystem::FeedKey(KeyCode::Escape, true);
    Frames(1);
    EXPECT_TRUE(InputSystem::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(InputSystem::GetKey(KeyCode::Escape));
    Frames(1);
    EXPECT_FALSE(InputSystem::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(InputSystem::GetKey(KeyCode::Escape));
    InputSystem::FeedKey(KeyCode::Escape, false);
    Frames(1);
    EXPECT_TRUE(InputSystem::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(InputSystem::GetKey(KeyCode::Escape));
    // A press and release between two frames is still seen.
    InputSystem::FeedKey(KeyCode::Space, true);
    InputSystem::FeedKey(KeyCode::Space, false);
    Frames(1);
    EXPECT_TRUE(InputSystem::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(InputSystem::GetKeyUp(KeyCode::Space));
}

TEST_F(InputSystemTest, FirstFingerIsThePrimaryPointer) {
    InputSystem::FeedTouch(7, TouchPhase::Began, Vector2(100, 200));
    Frames(1);
    EXPECT_TRUE(InputSystem::GetPointerDown());
    // A new touch has no earlier position to compare with, so its first frame reports no movement.
    EXPECT_EQ(InputSystem::PointerDelta(), Vector2(0.0f));
    InputSystem::FeedTouch(8, TouchPhase::Began, Vector2(400, 400));
    InputSystem::FeedTouch(7, TouchPhase::Moved, Vector2(110, 190));
    Frames(1);
    EXPECT_EQ(InputSystem::TouchCount(), 2);
    EXPECT_FALSE(InputSystem::GetPointerDown());
    EXPECT_TRUE(InputSystem::GetPointer());
    EXPECT_EQ(InputSystem::PointerPosition(), Vector2(110, 190));
    EXPECT_EQ(InputSystem::PointerDelta(), Vector2(10, -10));
    // GetTouch takes an index into the current touches, not a finger id: finger 7 is at 0 and
    // finger 8 at 1.
    EXPECT_EQ(InputSystem::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(InputSystem::GetTouch(1).phase, TouchPhase::Began);
    // The second finger moving does not move the pointer; the first lifting releases it.
    InputSystem::FeedTouch(8, TouchPhase::Moved, Vector2(500, 500));
    InputSystem::FeedTouch(7, TouchPhase::Ended, Vector2(110, 190));
    Frames(1);
    EXPECT_TRUE(InputSystem::GetPointerUp());
    EXPECT_EQ(InputSystem::TouchCount(), 2);  // the lifted finger shows its end for one frame
    Frames(1);
    EXPECT_EQ(InputSystem::TouchCount(), 1);
    // Finger 8 is still down here, yet it does not inherit the pointer from finger 7.
    EXPECT_FALSE(InputSystem::GetPointer());
    // An end for a finger never seen is ignored.
    InputSystem::FeedTouch(99, TouchPhase::Ended, Vector2(0, 0));
    Frames(1);
    EXPECT_EQ(InputSystem::TouchCount(), 1);
}

TEST_F(InputSystemTest, MouseDrivesThePointerWithoutTouches) {
    InputSystem::FeedMouseMove(Vector2(10, 10));
    Frames(1);
    // The button event carries its own position, so it also moves the pointer: (15, 12) - (10, 10)
    // gives the delta (5, 2).
    InputSystem::FeedMouseButton(0, true, Vector2(15, 12));
    Frames(1);
    EXPECT_TRUE(InputSystem::GetPointerDown());
    EXPECT_EQ(InputSystem::PointerDelta(), Vector2(5, 2));
    // The axis scales the delta by 0.1, so 5 units across read as 0.5.
    EXPECT_FLOAT_EQ(InputSystem::GetAxis("Mouse X"), 0.5f);
    InputSystem::FeedMouseButton(1, true, Vector2(15, 12));
    Frames(1);
    EXPECT_TRUE(InputSystem::GetMouseButton(1));
    EXPECT_FLOAT_EQ(InputSystem::GetAxis("Mouse X"), 0.0f);
    EXPECT_FALSE(InputSystem::GetMouseButton(7));
}

TEST_F(InputSystemTest, ReleaseAllLetsGoOfEverythingOnTheNextFrame) {
    InputSystem::FeedKey(KeyCode::W, true);
    InputSystem::FeedTouch(3, TouchPhase::Began, Vector2(5, 5));
    Frames(1);
    InputSystem::ReleaseAll();
    Frames(1);
    EXPECT_TRUE(InputSystem::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(InputSystem::GetKey(KeyCode::W));
    EXPECT_TRUE(InputSystem::GetPointerUp());
    // A forced release marks the touch Canceled rather than Ended, but the pointer still reports
    // its up edge.
    EXPECT_EQ(InputSystem::GetTouch(0).phase, TouchPhase::Canceled);
    Frames(1);
    EXPECT_EQ(InputSystem::TouchCount(), 0);
}

TEST_F(InputSystemTest, KeyAxesRampAndSnapBackThroughZero) {
    InputSystem::FeedKey(KeyCode::D, true);
    Frames(10);  // 10 frames of 1/60 s at 3 units a second
    EXPECT_NEAR(InputSystem::GetAxis("Horizontal"), 0.5f, 1e-4f);
    EXPECT_EQ(InputSystem::GetAxisRaw("Horizontal"), 1.0f);
    Frames(30);
    // Forty frames at 0.05 each would reach 2, so this checks that the ramp stops at exactly 1.
    EXPECT_EQ(InputSystem::GetAxis("Horizontal"), 1.0f);
    InputSystem::FeedKey(KeyCode::D, false);
    InputSystem::FeedKey(KeyCode::LeftArrow, true);
    Frames(1);  // reversing snaps to zero first, then ramps the other way
    // One frame takes 1 to 0 and then to -3/60 = -0.05; without the snap it would still be
    // positive.
    EXPECT_NEAR(InputSystem::GetAxis("Horizontal"), -0.05f, 1e-4f);
    InputSystem::FeedKey(KeyCode::LeftArrow, false);
    Frames(60);
    // With no key held the axis must settle on exactly zero, not hover around it.
    EXPECT_EQ(InputSystem::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(InputSystem::GetAxis("No such axis"), 0.0f);
}

}  // namespace
}  // namespace tether
