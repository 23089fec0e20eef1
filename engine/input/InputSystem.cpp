#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/EngineLifetime.h"
#include "engine/core/Time.h"

namespace tether {

namespace {
int gPrimaryFinger = -1;
constexpr float kAxisSensitivity = 3.0f;  // units per second toward the pressed direction
constexpr float kAxisGravity = 3.0f;      // units per second back to rest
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
    gPrimaryFinger = -1;
}

// Keys held and touches down when a run ends do not reach the next one.
TETHER_ENGINE_RESET(InputSystem) { InputSystem::Reset(); }

void InputSystem::ReleaseAll() {
    for (auto& k : _keys) Press(k, false);
    for (int b = 0; b < 3; ++b) Press(_mouse[std::size_t(b)], false);
    for (const Touch& t : _touches)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            _pendingTouches.push_back(input_detail::PendingTouch{t.fingerId, TouchPhase::Canceled, t.position});
}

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

void InputSystem::FeedMouseButton(int button, bool pressed, Vector2 position) {
    if (!InRange(button)) return;
    _pendingMousePosition = position;
    Press(_mouse[button], pressed);
}

void InputSystem::FeedMouseMove(Vector2 position) { _pendingMousePosition = position; }

void InputSystem::FeedMouseMotion(Vector2 delta) {
    _pendingMouseMotion += delta;
    _mouseMovedRelative = true;
}

void InputSystem::FeedTouch(int fingerId, TouchPhase phase, Vector2 position) {
    _pendingTouches.push_back(input_detail::PendingTouch{fingerId, phase, position});
}

void InputSystem::FeedKey(KeyCode key, bool pressed) {
    if (key == KeyCode::None) return;
    Press(_keys[Index(key)], pressed);
}

float InputSystem::RawKeyAxis(KeyCode neg, KeyCode neg2, KeyCode pos, KeyCode pos2) {
    float v = 0.0f;
    if (GetKey(pos) || GetKey(pos2)) v += 1.0f;
    if (GetKey(neg) || GetKey(neg2)) v -= 1.0f;
    return v;
}

void InputSystem::StepAxis(float& value, float raw, float dt) {
    if (raw != 0.0f) {
        if (raw * value < 0.0f) value = 0.0f;  // snap through zero on reversal
        value = std::clamp(value + raw * kAxisSensitivity * dt, -1.0f, 1.0f);
    } else {
        const float step = kAxisGravity * dt;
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
    return GetAxisRaw(name);
}

void InputSystem::NewFrame() {
    for (auto& k : _keys) Commit(k);
    for (auto& m : _mouse) Commit(m);

    _mouseDelta = _mouseMovedRelative ? _pendingMouseMotion : _pendingMousePosition - _mousePosition;
    _mousePosition = _pendingMousePosition;
    _pendingMouseMotion = Vector2(0.0f);
    _mouseMovedRelative = false;

    // Fingers that lifted last frame are gone; the rest rest until an event says otherwise.
    std::erase_if(_touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : _touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.0f);
    }
    for (const auto& e : _pendingTouches) {
        auto it = std::find_if(_touches.begin(), _touches.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
        if (e.phase == TouchPhase::Began) {
            if (it == _touches.end()) _touches.push_back(Touch{e.fingerId, e.position, Vector2(0.0f), TouchPhase::Began});
            continue;
        }
        if (it == _touches.end()) continue;  // an end or move for a finger we never saw begin
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
        if (e.phase == TouchPhase::Moved) {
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
    if (gPrimaryFinger < 0 && !_touches.empty() && _touches.front().phase == TouchPhase::Began)
        gPrimaryFinger = _touches.front().fingerId;
    for (const auto& t : _touches)
        if (t.fingerId == gPrimaryFinger) primary = &t;
    if (gPrimaryFinger >= 0 && !primary) gPrimaryFinger = -1;  // cancelled by a reset

    if (primary) {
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
        _pointerUp = wasHeld;
    }

    const float dt = Time::UnscaledDeltaTime();
    StepAxis(_horizontal, GetAxisRaw("Horizontal"), dt);
    StepAxis(_vertical, GetAxisRaw("Vertical"), dt);
}

}  // namespace tether
