/*
 * Samples the pointer once per frame into one shared state and answers queries from it. Every
 * query first makes sure the sampler object exists. Positions, movements and the held flag of the
 * previous frame come from the stored sample, while button, key and pixel position queries go
 * straight to the engine. The swipe tests combine both: stored movement and flag with the live
 * held state.
 */
#include "core/Input.h"

#include <algorithm>

#include "core/ExecutionOrder.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLifetime.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"

namespace tether {

namespace {
struct State {
    Vector2 pointerPosition{0.0f};
    Vector2 lastPointerPosition{0.0f};
    Vector2 lastPointerScreenPosition{0.0f};
    Vector2 pointerDelta{0.0f};
    Vector2 pointerScreenDelta{0.0f};
    Vector2 pointerSwipeDelta{0.0f};
    Vector2 pointerSwipeScreenDelta{0.0f};
    Vector2 lastPointerSwipedPosition{0.0f};
    Vector2 lastPointerSwipedScreenPosition{0.0f};
    Vector2 pointerOffsetFromCenter{0.0f};
    // These two flags form a delay of one sample: heldAtLastSample takes the current held state,
    // and its old value moves into pointerPressedLastFrame first.
    bool pointerPressedLastFrame = false;
    bool heldAtLastSample = false;
    float swipeThreshold = Input::SWIPE_THRESHOLD;
};

State sState;
Ref<Input::Sampler> sSampler;  // made in the persistent scene: goes with the engine

Vector2 ScreenSize() {
    // A zero-sized screen (no window yet) must not turn positions into NaN.
    return {float(std::max(1, Screen::Width())), float(std::max(1, Screen::Height()))};
}
}  // namespace

// A new engine starts from a blank state, whatever an earlier one left behind.
TETHER_ENGINE_RESET(InputState) { sState = State{}; }

// Makes the host object only while no sampler is alive. No sample is taken here, so stored values
// keep their defaults until the sampler's first Update.
void Input::EnsureSampler() {
    if (sSampler) return;
    GameObject& host = GameObject::Create("input");
    DontDestroyOnLoad(host);
    sSampler = &host.AddComponent<Sampler>();
}

void Input::Sampler::Update() { Sample(); }

void Input::Sample() {
    State& s = sState;
    const Vector2 p = InputSystem::PointerPosition();
    s.pointerPosition = ScreenPointToViewport(p);
    // Both movements need the position of the previous sample, so they must be computed before the
    // last positions are overwritten further down.
    s.pointerDelta = s.pointerPosition - s.lastPointerPosition;
    s.pointerScreenDelta = p - s.lastPointerScreenPosition;

    if (InputSystem::GetPointerDown()) {
        // A press only sets the starting point of the drag, so movement made before the press is
        // not counted as part of it.
        s.lastPointerSwipedPosition = s.pointerPosition;
        s.lastPointerSwipedScreenPosition = p;
    } else if (InputSystem::GetPointer()) {
        // Swipe movement is per sample, not the total since the press: a press at x 0.40 followed
        // by samples at 0.45 and 0.47 gives 0.05 and then 0.02.
        s.pointerSwipeDelta = s.pointerPosition - s.lastPointerSwipedPosition;
        s.lastPointerSwipedPosition = s.pointerPosition;
        s.pointerSwipeScreenDelta = p - s.lastPointerSwipedScreenPosition;
        s.lastPointerSwipedScreenPosition = p;
    } else if (InputSystem::GetPointerUp()) {
        s.pointerSwipeDelta = Vector2(0.0f);
        s.pointerSwipeScreenDelta = Vector2(0.0f);
    }

    // From here until the next sample, the last position equals the current one, so readers see
    // the same value in both.
    s.lastPointerPosition = s.pointerPosition;
    s.lastPointerScreenPosition = p;
    // Maps a fraction of 0 to -1, 0.5 to 0 and 0.75 to 0.5. A pointer outside the screen gives
    // values beyond -1 or 1.
    s.pointerOffsetFromCenter = 2.0f * s.lastPointerPosition - 1.0f;
    // The sampler runs first in the frame, so the held state of the previous sample is what
    // readers in this frame see as "last frame".
    s.pointerPressedLastFrame = s.heldAtLastSample;
    s.heldAtLastSample = InputSystem::GetPointer();
}

#define TETHER_INPUT_VALUE(Name, field) \
    Vector2 Input::Name() {             \
        EnsureSampler();                \
        return sState.field;            \
    }
TETHER_INPUT_VALUE(PointerPosition, pointerPosition)
TETHER_INPUT_VALUE(LastPointerPosition, lastPointerPosition)
TETHER_INPUT_VALUE(LastPointerScreenPosition, lastPointerScreenPosition)
TETHER_INPUT_VALUE(PointerDelta, pointerDelta)
TETHER_INPUT_VALUE(PointerScreenDelta, pointerScreenDelta)
TETHER_INPUT_VALUE(PointerSwipeDelta, pointerSwipeDelta)
TETHER_INPUT_VALUE(PointerSwipeScreenDelta, pointerSwipeScreenDelta)
TETHER_INPUT_VALUE(LastPointerSwipedPosition, lastPointerSwipedPosition)
TETHER_INPUT_VALUE(LastPointerSwipedScreenPosition, lastPointerSwipedScreenPosition)
TETHER_INPUT_VALUE(PointerOffsetFromCenter, pointerOffsetFromCenter)
#undef TETHER_INPUT_VALUE

bool Input::PointerPressedLastFrame() {
    EnsureSampler();
    return sState.pointerPressedLastFrame;
}

// Reads the engine directly, so it is valid even before the first sample has been taken.
Vector2 Input::PointerScreenPosition() {
    EnsureSampler();
    return InputSystem::PointerPosition();
}

float Input::SwipeThreshold() {
    EnsureSampler();
    return sState.swipeThreshold;
}

void Input::SetSwipeThreshold(float threshold) {
    EnsureSampler();
    sState.swipeThreshold = threshold;
}

// Divides per axis without clamping: on a 1920 x 1080 screen, (960, 270) becomes (0.5, 0.25), and
// points off the screen fall outside 0 to 1. ViewportPointToScreen is the inverse.
Vector2 Input::ScreenPointToViewport(const Vector2& p) { return p / ScreenSize(); }
Vector2 Input::ViewportPointToScreen(const Vector2& p) { return p * ScreenSize(); }

bool Input::PointerPressed() {
    EnsureSampler();
    return InputSystem::GetPointerDown();
}
bool Input::PointerPressing() {
    EnsureSampler();
    return InputSystem::GetPointer();
}
bool Input::PointerUp() {
    EnsureSampler();
    return InputSystem::GetPointerUp();
}

bool Input::GetKeyDown(KeyCode key) {
    EnsureSampler();
    return InputSystem::GetKeyDown(key);
}
bool Input::GetKey(KeyCode key) {
    EnsureSampler();
    return InputSystem::GetKey(key);
}
bool Input::GetKeyUp(KeyCode key) {
    EnsureSampler();
    return InputSystem::GetKeyUp(key);
}

bool Input::Swipe(const Vector2& axis, float threshold) {
    EnsureSampler();
    if (!sState.pointerPressedLastFrame || !InputSystem::GetPointer()) return false;
    // The axis is multiplied in per component and is not normalised, so an axis of (2, 0) doubles
    // the horizontal movement. Movement is in screen fractions: on a 1920 x 1080 screen, a
    // threshold of 0.01 means more than 19.2 pixels across or 10.8 pixels up.
    const Vector2 projected{axis.x * sState.pointerDelta.x, axis.y * sState.pointerDelta.y};
    return glm::length(projected) > std::clamp(threshold, 0.0f, 1.0f);
}

bool Input::HorizontalSwipe(float threshold) { return Swipe({1.0f, 0.0f}, threshold); }
bool Input::VerticalSwipe(float threshold) { return Swipe({0.0f, 1.0f}, threshold); }

// The direction tests compare against the threshold on the side of the movement, so a long
// drag one way is never reported as a swipe the other way, whatever the threshold.
namespace {
// With a threshold of -0.5, a downward movement of -0.2 would pass a plain "greater than" test for
// up. Raising the limit to 0 rejects it.
float Side(float threshold) { return std::max(threshold, 0.0f); }
}  // namespace
bool Input::UpSwipe(float threshold) { return VerticalSwipe(threshold) && sState.pointerDelta.y > Side(threshold); }
bool Input::BottomSwipe(float threshold) { return VerticalSwipe(threshold) && sState.pointerDelta.y < -Side(threshold); }
bool Input::RightSwipe(float threshold) { return HorizontalSwipe(threshold) && sState.pointerDelta.x > Side(threshold); }
bool Input::LeftSwipe(float threshold) { return HorizontalSwipe(threshold) && sState.pointerDelta.x < -Side(threshold); }

// A component with a still lower order value would run before the sampler and read the previous
// frame's sample.
TETHER_REGISTER_NAMED(Input::Sampler, "Input.Engine") { type.ExecutionOrder(ExecutionOrder::InputSampler); }

}  // namespace tether
