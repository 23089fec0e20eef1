/*
 * Collects input events as they arrive and turns them into one stable state per frame. The Feed
 * helpers build an InputEvent; Feed filters it, passes it to the _fed listeners and hands it to
 * Apply, which stores buttons, mouse and touches as pending values. NewFrame, run by the engine's
 * frame-start event once Attach has subscribed it, commits the pending values, so those changes
 * show from the next frame start on. It then derives the primary pointer and the smoothed axes
 * from the committed state. Focus, pause and screen events also act at once, inside Apply.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLifetime.h"
#include "engine/core/Time.h"

namespace tether {

namespace {
// The id of the finger that drives the pointer, or -1 for none. It lives outside the class, so
// Reset has to clear it separately.
int gPrimaryFinger = -1;
constexpr float kAxisSensitivity = 3.0f;  // units per second toward the pressed direction
constexpr float kAxisGravity = 3.0f;      // units per second back to rest
// A mouse delta of 10 reads as 1.0 on the "Mouse X" and "Mouse Y" axes.
constexpr float kMouseAxisScale = 0.1f;
}  // namespace

namespace {
// The owner of the frame-start subscription, so attaching twice never hooks twice.
struct FrameHook {
    void Run() { InputSystem::NewFrame(); }
} gFrameHook;
}  // namespace

void InputSystem::Attach(Engine& engine) {
    engine.FrameStarted().UnsubscribeAll(&gFrameHook);
    engine.FrameStarted().Subscribe(&gFrameHook, &FrameHook::Run);
}

void InputSystem::Reset() {
    _keys = {};
    _mouse = {};
    _mousePosition = _pendingMousePosition = Vector2(0.0f);
    _mouseDelta = _pendingMouseMotion = Vector2(0.0f);
    _mouseMovedRelative = false;
    _touches.clear();
    _pendingTouches.clear();
    _pointerDown = _pointerHeld = _pointerUp = false;
    _pointerPosition = _pointerDelta = Vector2(0.0f);
    _horizontal = _vertical = 0.0f;
    _cursorLocked = false;
    _replayDriven = false;
    gPrimaryFinger = -1;
}

// Keys held and touches down when a run ends do not reach the next one, nor does its recorder.
TETHER_ENGINE_RESET_CLASS(InputSystem) {
    // Reset leaves the listeners of _fed in place, so they are cleared separately here.
    InputSystem::Reset();
    InputSystem::_fed.Clear();
}

// Queues releases and cancellations rather than clearing the state, so the next NewFrame still
// reports an up for each held button and a Canceled phase for each tracked touch. These changes
// bypass Feed: listeners see only the focus event that caused them, and feeding that event again
// produces them again.
void InputSystem::ReleaseAll() {
    for (auto& k : _keys) Press(k, false);
    for (int b = 0; b < 3; ++b) Press(_mouse[std::size_t(b)], false);
    for (const Touch& t : _touches)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            _pendingTouches.push_back(input_detail::PendingTouch{t.fingerId, TouchPhase::Canceled, t.position});
}

// Only a change of state is recorded, so a repeated press of a held key gives no second down, and
// a release without a press gives no up.
void InputSystem::Press(input_detail::Button& b, bool pressed) {
    if (pressed && !b.pendingHeld) b.pendingPress = true;
    if (!pressed && b.pendingHeld) b.pendingRelease = true;
    b.pendingHeld = pressed;
}

// A press and a release inside one frame show as down and up in the same frame.
void InputSystem::Commit(input_detail::Button& b) {
    b.down = b.pendingPress;
    b.up = b.pendingRelease;
    b.held = b.pendingHeld;
    b.pendingPress = b.pendingRelease = false;
}

// Apply uses the codes as array indices and casts the touch state to an enum without further
// checks, so the ranges have to be enforced here.
bool InputSystem::Valid(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::MouseButton: return InRange(e.code);
        case InputEvent::Kind::Touch: return e.state >= int(TouchPhase::Began) && e.state <= int(TouchPhase::Canceled);
        case InputEvent::Kind::Key: return e.code > int(KeyCode::None) && e.code < int(KeyCode::Count);
        case InputEvent::Kind::Screen: return e.code > 0 && e.state > 0;
        default: return true;
    }
}

void InputSystem::Feed(const InputEvent& event, InputSource source) {
    // While a replay drives the input, live events are dropped before the listeners or the state
    // see them.
    if ((_replayDriven && source == InputSource::Live) || !Valid(event)) return;
    // Listeners hear of accepted events only, and before those take effect.
    _fed.Invoke(event);
    Apply(event);
}

void InputSystem::Apply(const InputEvent& e) {
    using Kind = InputEvent::Kind;
    switch (e.kind) {
        case Kind::MouseButton:
            _pendingMousePosition = e.position;
            Press(_mouse[std::size_t(e.code)], e.state != 0);
            break;
        case Kind::MouseMove: _pendingMousePosition = e.position; break;
        case Kind::MouseMotion:
            // Several motions within a frame add up, whereas for absolute positions the last one
            // wins.
            _pendingMouseMotion += e.position;
            _mouseMovedRelative = true;
            break;
        case Kind::Touch:
            _pendingTouches.push_back(input_detail::PendingTouch{e.code, TouchPhase(e.state), e.position});
            break;
        case Kind::Key: Press(_keys[std::size_t(e.code)], e.state != 0); break;
        case Kind::Focus:
            if (!e.state) ReleaseAll();
            Application::NotifyFocus(e.state != 0);
            break;
        case Kind::Pause: Application::NotifyPause(e.state != 0); break;
        case Kind::Screen:
            Screen::SetSize(e.code, e.state);
            // The safe area belonged to the previous size, so a resize replaces it with a default
            // one.
            Screen::SetSafeArea(Rect{});
            break;
    }
}

void InputSystem::FeedMouseButton(int button, bool pressed, Vector2 position) {
    Feed({InputEvent::Kind::MouseButton, button, int(pressed), position});
}

void InputSystem::FeedMouseMove(Vector2 position) { Feed({InputEvent::Kind::MouseMove, 0, 0, position}); }

void InputSystem::FeedMouseMotion(Vector2 delta) { Feed({InputEvent::Kind::MouseMotion, 0, 0, delta}); }

void InputSystem::FeedTouch(int fingerId, TouchPhase phase, Vector2 position) {
    Feed({InputEvent::Kind::Touch, fingerId, int(phase), position});
}

void InputSystem::FeedKey(KeyCode key, bool pressed) { Feed({InputEvent::Kind::Key, int(key), int(pressed), Vector2(0.0f)}); }

void InputSystem::FeedFocus(bool focused) { Feed({InputEvent::Kind::Focus, 0, int(focused), Vector2(0.0f)}); }

void InputSystem::FeedPause(bool paused) { Feed({InputEvent::Kind::Pause, 0, int(paused), Vector2(0.0f)}); }

void InputSystem::FeedScreen(int width, int height) { Feed({InputEvent::Kind::Screen, width, height, Vector2(0.0f)}); }

// Opposite keys held together cancel out to 0, and holding both keys of one side still counts as
// 1.
float InputSystem::RawKeyAxis(KeyCode neg, KeyCode neg2, KeyCode pos, KeyCode pos2) {
    float v = 0.0f;
    if (GetKey(pos) || GetKey(pos2)) v += 1.0f;
    if (GetKey(neg) || GetKey(neg2)) v -= 1.0f;
    return v;
}

// Moves a smoothed axis toward the raw value. With dt 0.1 a held key steps 0, 0.3, 0.6, 0.9, 1. If
// the opposite key takes over at 0.6, the value drops to 0 and reaches -0.3 in the same step.
void InputSystem::StepAxis(float& value, float raw, float dt) {
    if (raw != 0.0f) {
        if (raw * value < 0.0f) value = 0.0f;  // snap through zero on reversal
        value = std::clamp(value + raw * kAxisSensitivity * dt, -1.0f, 1.0f);
    } else {
        const float step = kAxisGravity * dt;
        // Within one step of rest the value becomes exactly 0; subtracting a full step from 0.2 at
        // dt 0.1 would overshoot to -0.1.
        value = std::abs(value) <= step ? 0.0f : value - std::copysign(step, value);
    }
}

float InputSystem::GetAxisRaw(std::string_view name) {
    if (name == "Horizontal") return RawKeyAxis(KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow);
    if (name == "Vertical") return RawKeyAxis(KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow);
    if (name == "Mouse X") return _mouseDelta.x * kMouseAxisScale;
    if (name == "Mouse Y") return _mouseDelta.y * kMouseAxisScale;
    return 0.0f;
}

float InputSystem::GetAxis(std::string_view name) {
    if (name == "Horizontal") return _horizontal;
    if (name == "Vertical") return _vertical;
    // Other names have no smoothed value: the mouse axes come back raw and an unknown name gives
    // 0.
    return GetAxisRaw(name);
}

void InputSystem::NewFrame() {
    for (auto& k : _keys) Commit(k);
    for (auto& m : _mouse) Commit(m);

    // Relative motion takes precedence over the position difference when both arrived in the
    // frame. This has to run before the next line overwrites the old position.
    _mouseDelta = _mouseMovedRelative ? _pendingMouseMotion : _pendingMousePosition - _mousePosition;
    _mousePosition = _pendingMousePosition;
    _pendingMouseMotion = Vector2(0.0f);
    _mouseMovedRelative = false;

    // Fingers that lifted last frame are gone; the rest rest until an event says otherwise.
    std::erase_if(_touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    // Phases and deltas restart here, before the queued events are applied, so each delta covers
    // one frame only.
    for (auto& t : _touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.0f);
    }
    for (const auto& e : _pendingTouches) {
        auto it = std::find_if(_touches.begin(), _touches.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
        if (e.phase == TouchPhase::Began) {
            // A second Began for a finger already in the list is ignored.
            if (it == _touches.end()) _touches.push_back(Touch{e.fingerId, e.position, Vector2(0.0f), TouchPhase::Began});
            continue;
        }
        if (it == _touches.end()) continue;  // an end or move for a finger we never saw begin
        // Summing the steps keeps the whole path: moves from 10 to 14 and then to 20 give a delta
        // of 10.
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
        if (e.phase == TouchPhase::Moved) {
            // A finger that begins and moves within one frame still reports Began, so its start is
            // not hidden by the move.
            if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
        } else {
            it->phase = e.phase;
        }
    }
    _pendingTouches.clear();

    // The primary pointer: the first finger while fingers are down, else the left mouse button.
    const bool wasHeld = _pointerHeld;
    _pointerDown = _pointerUp = false;
    const Touch* primary = nullptr;
    // A finger becomes primary only while its phase is Began and it is first in the list. When the
    // primary lifts, a second finger that is already resting does not take over the pointer.
    if (gPrimaryFinger < 0 && !_touches.empty() && _touches.front().phase == TouchPhase::Began)
        gPrimaryFinger = _touches.front().fingerId;
    for (const auto& t : _touches)
        if (t.fingerId == gPrimaryFinger) primary = &t;
    if (gPrimaryFinger >= 0 && !primary) gPrimaryFinger = -1;  // cancelled by a reset

    if (primary) {
        // A new touch starts with a zero delta; otherwise the pointer would seem to jump from its
        // last position to the finger.
        _pointerDelta = primary->phase == TouchPhase::Began ? Vector2(0.0f) : primary->position - _pointerPosition;
        _pointerPosition = primary->position;
        const bool lifted = primary->phase == TouchPhase::Ended || primary->phase == TouchPhase::Canceled;
        _pointerHeld = !lifted;
        _pointerDown = primary->phase == TouchPhase::Began;
        _pointerUp = lifted;
        if (lifted) gPrimaryFinger = -1;
    } else if (!_touchDriven) {
        _pointerDelta = _mousePosition - _pointerPosition;
        _pointerPosition = _mousePosition;
        _pointerDown = _mouse[0].down;
        _pointerHeld = _mouse[0].held;
        _pointerUp = _mouse[0].up;
    } else {
        _pointerDelta = Vector2(0.0f);
        _pointerHeld = false;
        // Ends a press whose finger vanished without a lift. After a normal lift _pointerHeld is
        // already false, so no second up follows.
        _pointerUp = wasHeld;
    }

    // Unscaled time keeps the axes responding when the time scale is 0.
    const float dt = Time::UnscaledDeltaTime();
    StepAxis(_horizontal, GetAxisRaw("Horizontal"), dt);
    StepAxis(_vertical, GetAxisRaw("Vertical"), dt);
}

}  // namespace tether
