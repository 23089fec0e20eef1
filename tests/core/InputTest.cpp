/*
 * Feeds mouse, key and touch events to the input system, runs a frame, and checks what the Input
 * facade then reports. Positions are given in pixels and mostly read back as fractions of a 1000
 * by 2000 screen, with y growing upward. Input samples once a frame through a host object made on
 * first use, so the tests touch the facade early when they need an earlier sample to compare with.
 * Deltas and swipes come from two successive samples.
 */
#include <gtest/gtest.h>

#include "core/Input.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "tests/support/EngineTest.h"

namespace tether {

// Reads the facade from an ordinary component's Update, as game code does.
class SwipeReader final : public Component {
    TETHER_TYPE(SwipeReader, Component)

public:
    // Minus one lies outside the screen's 0 to 1 range, so an Update that never ran cannot pass
    // for a sample.
    Vector2 seenPosition{-1.0f};
    bool sawUp = false;
    void Update() override {
        seenPosition = Input::PointerPosition();
        sawUp = Input::UpSwipe();
    }
};
TETHER_REGISTER(SwipeReader) {}

namespace {

class InputTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Round sizes keep the fractions easy to check: 500 pixels across is 0.5, and 40 pixels up
        // is 0.02.
        Screen::SetSize(1000, 2000);
        InputSystem::Reset();
        // Needs the engine made by the base SetUp, so it cannot come before that call.
        InputSystem::Attach(*engine);
    }
    void TearDown() override {
        // Input state and screen size are static and outlast the test, so both are put back for
        // the tests that follow.
        InputSystem::Reset();
        Screen::SetSize(720, 1280);
        EngineTest::TearDown();
    }
    // One frame with the mouse at `pixels`, its left button held or not, as the window
    // reports it.
    void Frame(Vector2 pixels, bool held) {
        // A button event is fed only when the held state changes, and it carries the position with
        // it. Otherwise a plain move is enough, so holding the button over several frames gives
        // one press.
        if (held != InputSystem::GetPointer()) InputSystem::FeedMouseButton(0, held, pixels);
        else InputSystem::FeedMouseMove(pixels);
        Frames(1);
    }
};

TEST_F(InputTest, SamplesPositionsAndDeltasInScreenFractions) {
    Input::PointerPosition();  // first use makes the sampler
    Frame({500.0f, 1000.0f}, false);
    EXPECT_EQ(Input::PointerPosition(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(Input::PointerOffsetFromCenter(), Vector2(0.0f, 0.0f));

    Frame({750.0f, 500.0f}, false);
    EXPECT_EQ(Input::PointerPosition(), Vector2(0.75f, 0.25f));
    EXPECT_EQ(Input::PointerDelta(), Vector2(0.25f, -0.25f));
    EXPECT_EQ(Input::PointerScreenDelta(), Vector2(250.0f, -500.0f));
    EXPECT_EQ(Input::LastPointerScreenPosition(), Vector2(750.0f, 500.0f));
    // The offset is measured in half screens: (0.75 - 0.5) * 2 = 0.5 across, and (0.25 - 0.5) * 2
    // = -0.5 down.
    EXPECT_EQ(Input::PointerOffsetFromCenter(), Vector2(0.5f, -0.5f));
    EXPECT_EQ(Input::ViewportPointToScreen({0.1f, 1.0f}), Vector2(100.0f, 2000.0f));
}

TEST_F(InputTest, ADragReportsSwipesFromItsSecondFrameAndClearsOnRelease) {
    Input::PointerPosition();
    Frame({500.0f, 1000.0f}, false);
    Frame({500.0f, 1040.0f}, true);  // pressed this frame, moved 2 % up
    EXPECT_TRUE(Input::PointerPressed());
    EXPECT_FALSE(Input::VerticalSwipe()) << "the previous sample was not pressed";

    // Now both this sample and the one before it are pressed, so the 40 pixels between them count:
    // 40 / 2000 = 0.02, enough for the default threshold.
    Frame({500.0f, 1080.0f}, true);  // 2 % of the height up
    EXPECT_TRUE(Input::VerticalSwipe());
    EXPECT_TRUE(Input::UpSwipe());
    EXPECT_FALSE(Input::BottomSwipe());
    EXPECT_FALSE(Input::HorizontalSwipe());
    EXPECT_NEAR(Input::PointerSwipeDelta().y, 0.02f, 1e-6f);
    EXPECT_EQ(Input::PointerSwipeScreenDelta(), Vector2(0.0f, 40.0f));

    Frame({500.0f, 1040.0f}, true);  // and back down
    EXPECT_TRUE(Input::BottomSwipe());
    EXPECT_FALSE(Input::UpSwipe());
    // The same 0.02 of travel passes the default threshold but is too short for 0.05.
    EXPECT_FALSE(Input::VerticalSwipe(0.05f)) << "below a larger threshold";

    Frame({500.0f, 1040.0f}, false);
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_EQ(Input::PointerSwipeDelta(), Vector2(0.0f));
    EXPECT_EQ(Input::PointerSwipeScreenDelta(), Vector2(0.0f));
    EXPECT_FALSE(Input::VerticalSwipe());
}

TEST_F(InputTest, ThresholdsAboveOneCountAsOneForTheLength) {
    Input::PointerPosition();
    // The press gets a frame of its own, so the jump in the next frame is measured between two
    // pressed samples.
    Frame({500.0f, 0.0f}, true);
    Frame({500.0f, 3000.0f}, true);  // 1.5 screens up in a frame (pointer left the window)
    // The travel is 3000 / 2000 = 1.5. A threshold of 5 used as it stands would reject it; limited
    // to 1, it lets the swipe through.
    EXPECT_TRUE(Input::VerticalSwipe(5.0f));
    EXPECT_FALSE(Input::BottomSwipe(5.0f)) << "an upward drag is never a downward swipe";
    EXPECT_TRUE(Input::VerticalSwipe(-1.0f));
}

TEST_F(InputTest, KeysAndTheFirstUse) {
    EXPECT_EQ(GameObject::Find("input"), nullptr);
    // The key goes down before anything has used Input, so the first query must make the sampler
    // and still report this frame's press.
    InputSystem::FeedKey(KeyCode::Space, true);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Return));
    GameObject* host = GameObject::Find("input");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetScene(), &engine->PersistentScene());
    EXPECT_EQ(Input::SwipeThreshold(), Input::SWIPE_THRESHOLD);

    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space)) << "down only in the frame of the press";
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    InputSystem::FeedKey(KeyCode::Space, false);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

TEST_F(InputTest, TheFirstFingerIsThePointer) {
    Input::PointerPosition();
    InputSystem::SetTouchDriven(true);
    InputSystem::FeedTouch(3, TouchPhase::Began, {500.0f, 1000.0f});
    Frames(1);
    EXPECT_TRUE(Input::PointerPressed());
    InputSystem::FeedTouch(4, TouchPhase::Began, {900.0f, 100.0f});  // a second finger is ignored
    // Only finger 3 may move the pointer: 1100 / 2000 = 0.55, while finger 4 would have given
    // (0.9, 0.05).
    InputSystem::FeedTouch(3, TouchPhase::Moved, {500.0f, 1100.0f});
    Frames(1);
    EXPECT_EQ(Input::PointerPosition(), Vector2(0.5f, 0.55f));
    EXPECT_TRUE(Input::UpSwipe());
    InputSystem::FeedTouch(3, TouchPhase::Ended, {500.0f, 1100.0f});
    Frames(1);
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_EQ(Input::PointerSwipeDelta(), Vector2(0.0f));
    InputSystem::SetTouchDriven(false);
}

TEST_F(InputTest, ReadersInUpdateSeeThisFramesSample) {
    // The reader exists before the sampler, so only the sampler's early execution order puts
    // it first.
    SwipeReader& reader = GameObject::Create("reader").AddComponent<SwipeReader>();
    Input::PointerPosition();
    Frame({500.0f, 1000.0f}, true);
    // The second held frame is needed for a swipe. A reader that ran before the sampler would
    // still hold 0.5 and see no swipe.
    Frame({500.0f, 1100.0f}, true);
    EXPECT_EQ(reader.seenPosition, Vector2(0.5f, 0.55f));
    EXPECT_TRUE(reader.sawUp);
}

}  // namespace
}  // namespace tether
