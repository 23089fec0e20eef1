#include <gtest/gtest.h>

#include <set>

#include "core/Input.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineTest.h"

namespace tether {

// Reads the facade from an ordinary component's Update, as game code does.
class SwipeReader final : public Component {
    TETHER_TYPE(SwipeReader, Component)

public:
    Vector2 seenPosition{-1.0f};
    bool sawUp = false;
    void Update() override {
        seenPosition = Input::PointerPosition();
        sawUp = Input::UpSwipe();
    }
};
TETHER_REGISTER(SwipeReader) {}

namespace {

// A pointer and keyboard driven by the test, one frame at a time.
class FakeInput final : public InputSource {
public:
    Vector2 position{0.0f};
    bool held = false, wasHeld = false;
    std::set<InputSource::Key> keys, lastKeys;

    // Ends a frame: what is held now was held "last frame" in the next one.
    void NextFrame() {
        wasHeld = held;
        lastKeys = keys;
    }

    Vector2 PointerScreenPosition() const override { return position; }
    bool PointerDown() const override { return held && !wasHeld; }
    bool PointerHeld() const override { return held; }
    bool PointerUp() const override { return !held && wasHeld; }
    bool KeyDown(InputSource::Key k) const override { return keys.count(k) && !lastKeys.count(k); }
    bool KeyHeld(InputSource::Key k) const override { return keys.count(k) > 0; }
    bool KeyUp(InputSource::Key k) const override { return !keys.count(k) && lastKeys.count(k); }
};

class InputTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(1000, 2000);
        Input::SetSource(&fake);
    }
    void TearDown() override {
        Input::SetSource(nullptr);
        Screen::SetSize(720, 1280);
        EngineTest::TearDown();
    }
    // One frame with the pointer at `pixels`, held or not.
    void Frame(Vector2 pixels, bool held) {
        fake.NextFrame();
        fake.position = pixels;
        fake.held = held;
        Frames(1);
    }

    FakeInput fake;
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
    EXPECT_EQ(Input::PointerOffsetFromCenter(), Vector2(0.5f, -0.5f));
    EXPECT_EQ(Input::ViewportPointToScreen({0.1f, 1.0f}), Vector2(100.0f, 2000.0f));
}

TEST_F(InputTest, ADragReportsSwipesFromItsSecondFrameAndClearsOnRelease) {
    Input::PointerPosition();
    Frame({500.0f, 1000.0f}, false);
    Frame({500.0f, 1040.0f}, true);  // pressed this frame, moved 2 % up
    EXPECT_TRUE(Input::PointerPressed());
    EXPECT_FALSE(Input::VerticalSwipe()) << "the previous sample was not pressed";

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
    EXPECT_FALSE(Input::VerticalSwipe(0.05f)) << "below a larger threshold";

    Frame({500.0f, 1040.0f}, false);
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_EQ(Input::PointerSwipeDelta(), Vector2(0.0f));
    EXPECT_EQ(Input::PointerSwipeScreenDelta(), Vector2(0.0f));
    EXPECT_FALSE(Input::VerticalSwipe());
}

TEST_F(InputTest, ThresholdsAboveOneCountAsOneForTheLength) {
    Input::PointerPosition();
    Frame({500.0f, 0.0f}, true);
    Frame({500.0f, 3000.0f}, true);  // 1.5 screens up in a frame (pointer left the window)
    EXPECT_TRUE(Input::VerticalSwipe(5.0f));
    EXPECT_FALSE(Input::BottomSwipe(5.0f)) << "an upward drag is never a downward swipe";
    EXPECT_TRUE(Input::VerticalSwipe(-1.0f));
}

TEST_F(InputTest, KeysAndTheFirstUse) {
    EXPECT_EQ(GameObject::Find("input"), nullptr);
    fake.keys = {32};
    EXPECT_TRUE(Input::GetKeyDown(32));
    EXPECT_TRUE(Input::GetKey(32));
    GameObject* host = GameObject::Find("input");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetScene(), &engine->PersistentScene());
    EXPECT_EQ(Input::SwipeThreshold(), Input::SWIPE_THRESHOLD);
    fake.NextFrame();
    fake.keys.clear();
    EXPECT_TRUE(Input::GetKeyUp(32));
    EXPECT_FALSE(Input::GetKey(32));
}

TEST_F(InputTest, ReadersInUpdateSeeThisFramesSample) {
    // The reader exists before the sampler, so only the sampler's early execution order puts
    // it first.
    SwipeReader& reader = GameObject::Create("reader").AddComponent<SwipeReader>();
    Input::PointerPosition();
    Frame({500.0f, 1000.0f}, true);
    Frame({500.0f, 1100.0f}, true);
    EXPECT_EQ(reader.seenPosition, Vector2(0.5f, 0.55f));
    EXPECT_TRUE(reader.sawUp);
}

}  // namespace
}  // namespace tether
