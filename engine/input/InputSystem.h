#pragma once
// The engine's input state: mouse and touch as one primary pointer, every finger, keyboard
// keys and the named input axes.
//
// The platform feeds raw events as they arrive (Feed*). NewFrame, run at the start of every
// frame (Attach hooks it into Engine::FrameStarted), turns what arrived since the last frame
// into this frame's state: "down" and "up" hold for exactly the frame after the event.
// Positions are screen pixels with the origin at the bottom left, as the UI uses them.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"

namespace tether {

class Engine;
template <typename Class>
struct ClassWideReset;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};
    Vector2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

// One raw event as the platform (or a test, the autoplayer, a replay) hands it to the input.
struct InputEvent {
    enum class Kind : std::uint8_t { MouseButton, MouseMove, MouseMotion, Touch, Key, Focus, Pause, Screen };
    Kind kind = Kind::MouseMove;
    int code = 0;   // the mouse button, the finger id, the KeyCode or the screen's width
    int state = 0;  // 1 pressed, focused or paused, else 0; the TouchPhase of a touch; the screen's height
    Vector2 position{0.0f};  // screen pixels; the movement of a MouseMotion

    bool operator==(const InputEvent&) const = default;
};

// Where a fed event comes from: a replay drives the input alone while it plays.
enum class InputSource : std::uint8_t { Live, Replay };

namespace input_detail {
struct Button {
    bool held = false, down = false, up = false;
    bool pendingPress = false, pendingRelease = false;  // seen since the last frame
    bool pendingHeld = false;
};
struct PendingTouch {
    int fingerId;
    TouchPhase phase;
    Vector2 position;
};
}  // namespace input_detail

class InputSystem {
public:
    // Hooks NewFrame into the engine's frame start. Safe to call again for a new engine.
    static void Attach(Engine& engine);
    // Commits the events fed since the previous call into this frame's state.
    static void NewFrame();
    // Forgets every key, button, finger and pending event (tests).
    static void Reset();
    // Releases every held key and button and ends every finger, as real releases the next
    // frame sees (the window lost focus and will not report them).
    static void ReleaseAll();

    // The primary pointer: the left mouse button, or the first finger on a touch screen.
    static bool GetPointerDown() { return _pointerDown; }
    static bool GetPointer() { return _pointerHeld; }
    static bool GetPointerUp() { return _pointerUp; }
    static Vector2 PointerPosition() { return _pointerPosition; }
    // Movement of the primary pointer since the previous frame, pixels.
    static Vector2 PointerDelta() { return _pointerDelta; }

    static bool GetMouseButtonDown(int button) { return InRange(button) && _mouse[button].down; }
    static bool GetMouseButton(int button) { return InRange(button) && _mouse[button].held; }
    static bool GetMouseButtonUp(int button) { return InRange(button) && _mouse[button].up; }
    static Vector2 MousePosition() { return _mousePosition; }
    static Vector2 MouseDelta() { return _mouseDelta; }

    // Fingers touching the screen this frame, in the order they went down.
    static int TouchCount() { return int(_touches.size()); }
    static const Touch& GetTouch(int index) { return _touches.at(std::size_t(index)); }

    static bool GetKeyDown(KeyCode key) { return _keys[Index(key)].down; }
    static bool GetKey(KeyCode key) { return _keys[Index(key)].held; }
    static bool GetKeyUp(KeyCode key) { return _keys[Index(key)].up; }

    // The named axes: "Horizontal" and "Vertical" (A/D, W/S and the arrows, ramping toward
    // the pressed direction at 3 units per second and snapping back through zero on reversal),
    // "Mouse X" and "Mouse Y" (mouse movement this frame times 0.1). Unknown names read 0.
    static float GetAxis(std::string_view name);
    // The same without smoothing: -1, 0 or 1 for the key axes.
    static float GetAxisRaw(std::string_view name);

    // A locked cursor is hidden and reports only movement; the window applies it.
    static bool CursorLocked() { return _cursorLocked; }
    static void SetCursorLocked(bool locked) { _cursorLocked = locked; }

    // Raw events from the platform (or from tests and the autoplayer). Every event enters
    // through Feed, the others are its shorthands: an event that names no button, key or
    // phase is dropped, the rest are told to Fed's subscribers (the recorder of a replay) and
    // take effect. Focus and pause go on to the Application; a lost focus releases everything
    // held first, as the window will not report those releases. A new screen size goes to
    // Screen, with the whole screen safe.
    static void Feed(const InputEvent& event, InputSource source = InputSource::Live);
    static CallbackSink<const InputEvent&>& Fed() { return _fed; }
    // While a replay drives the input, live events are dropped, so nothing but the recording
    // moves the game (a mouse over the window, a lost focus).
    static void SetReplayDriven(bool driven) { _replayDriven = driven; }
    static bool ReplayDriven() { return _replayDriven; }
    static void FeedMouseButton(int button, bool pressed, Vector2 position);
    static void FeedMouseMove(Vector2 position);
    static void FeedMouseMotion(Vector2 delta);  // relative motion while the cursor is locked
    static void FeedTouch(int fingerId, TouchPhase phase, Vector2 position);
    static void FeedKey(KeyCode key, bool pressed);
    static void FeedFocus(bool focused);
    static void FeedPause(bool paused);
    static void FeedScreen(int width, int height);
    // Touch screens also report a synthetic mouse; ignore it so a tap is not seen twice.
    static void SetTouchDriven(bool touch) { _touchDriven = touch; }

private:
    friend struct ClassWideReset<InputSystem>;
    static bool InRange(int button) { return button >= 0 && button < 3; }
    static std::size_t Index(KeyCode key) {
        return std::size_t(key) < std::size_t(KeyCode::Count) ? std::size_t(key) : 0;
    }
    static bool Valid(const InputEvent& event);
    static void Apply(const InputEvent& event);
    static void Press(input_detail::Button& b, bool pressed);
    static void Commit(input_detail::Button& b);
    static float RawKeyAxis(KeyCode neg, KeyCode neg2, KeyCode pos, KeyCode pos2);
    static void StepAxis(float& value, float raw, float dt);

    static inline std::array<input_detail::Button, std::size_t(KeyCode::Count)> _keys{};
    static inline std::array<input_detail::Button, 3> _mouse{};
    static inline Vector2 _mousePosition{0.0f}, _pendingMousePosition{0.0f};
    static inline Vector2 _mouseDelta{0.0f}, _pendingMouseMotion{0.0f};
    static inline bool _mouseMovedRelative = false;
    static inline std::vector<Touch> _touches;
    static inline std::vector<input_detail::PendingTouch> _pendingTouches;
    static inline bool _pointerDown = false, _pointerHeld = false, _pointerUp = false;
    static inline Vector2 _pointerPosition{0.0f}, _pointerDelta{0.0f};
    static inline bool _touchDriven = false;
    static inline bool _cursorLocked = false;
    static inline float _horizontal = 0.0f, _vertical = 0.0f;
    static inline bool _replayDriven = false;
    static inline CallbackList<const InputEvent&> _fed;
};

}  // namespace tether
