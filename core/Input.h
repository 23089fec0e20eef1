#pragma once
// A class-wide facade over the engine's primary pointer (the first touch or the left mouse
// button) and its keyboard.
//
// The first use makes the persistent "input" object with the sampler, which reads the pointer
// once a frame, before any other component's Update, and keeps its position in screen fractions
// (origin at the bottom left), its movement since the previous frame, and the movement of the
// current drag, so that any code can ask whether the pointer went down or is swiping up without
// bookkeeping of its own.
#include "engine/core/Component.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"

namespace tether {

class Input {
public:
    // The sampler on "input", registered as "Input.Engine".
    class Sampler final : public Component {
        TETHER_TYPE(Sampler, Component)

    public:
        void Update() override;
    };

    Input() = delete;

    // The default swipe threshold, in screen fractions.
    static constexpr float SWIPE_THRESHOLD = 0.01f;

    // Screen fractions, from the last sample.
    static Vector2 PointerPosition();
    static Vector2 LastPointerPosition();
    static Vector2 LastPointerScreenPosition();
    static Vector2 PointerDelta();
    static Vector2 PointerScreenDelta();
    // Movement while held since the previous sample; zero after release.
    static Vector2 PointerSwipeDelta();
    static Vector2 PointerSwipeScreenDelta();
    static Vector2 LastPointerSwipedPosition();
    static Vector2 LastPointerSwipedScreenPosition();
    // The last position on -1 ... 1 per axis, 0 at the centre.
    static Vector2 PointerOffsetFromCenter();
    // Whether the pointer was held in the previous frame.
    static bool PointerPressedLastFrame();
    // The pointer's pixel position in this frame, read from the engine.
    static Vector2 PointerScreenPosition();

    static float SwipeThreshold();
    static void SetSwipeThreshold(float threshold);

    static Vector2 ScreenPointToViewport(const Vector2& p);
    static Vector2 ViewportPointToScreen(const Vector2& p);

    // The primary pointer went down this frame / is held / went up this frame.
    static bool PointerPressed();
    static bool PointerPressing();
    static bool PointerUp();

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // True while the pointer is dragged along `axis` faster than the threshold (clamped to
    // 0 ... 1) per frame: it was held in the previous frame, is still held, and the length of
    // the frame's movement projected per component on the axis exceeds the threshold. A press
    // never swipes in its first frame.
    static bool Swipe(const Vector2& axis, float threshold);
    static bool Swipe(const Vector2& axis) { return Swipe(axis, SwipeThreshold()); }
    static bool HorizontalSwipe(float threshold);
    static bool HorizontalSwipe() { return HorizontalSwipe(SwipeThreshold()); }
    static bool VerticalSwipe(float threshold);
    static bool VerticalSwipe() { return VerticalSwipe(SwipeThreshold()); }
    // A vertical swipe moving up by more than the threshold; BottomSwipe the same downwards.
    static bool UpSwipe(float threshold);
    static bool UpSwipe() { return UpSwipe(SwipeThreshold()); }
    static bool BottomSwipe(float threshold);
    static bool BottomSwipe() { return BottomSwipe(SwipeThreshold()); }
    static bool RightSwipe(float threshold);
    static bool RightSwipe() { return RightSwipe(SwipeThreshold()); }
    static bool LeftSwipe(float threshold);
    static bool LeftSwipe() { return LeftSwipe(SwipeThreshold()); }

private:
    static void EnsureSampler();
    static void Sample();
};

}  // namespace tether
