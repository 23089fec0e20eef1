/*
 * Samples the input axes each frame while capture is on and eases a running amount between 0 and
 * 1.
 */
#include "game/player/PlayerInput.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(PlayerInput) { type.Field("captureInput", &PlayerInput::_captureInput); }

namespace {
constexpr float kRunningEaseRate = 5.0f;
}  // namespace

void PlayerInput::Update() {
    if (!_captureInput) return;
    _keyboardInput = Vector2(InputSystem::GetAxis("Horizontal"), InputSystem::GetAxis("Vertical"));
    _mouseInput = Vector2(InputSystem::GetAxis("Mouse X"), InputSystem::GetAxis("Mouse Y"));
    const bool running = InputSystem::GetKey(KeyCode::LeftShift) && glm::length(_keyboardInput) > 0.0f;
    _runningAmount = running ? 1.0f : 0.0f;
    // The clamp prevents overshoot: a 0.02 s frame closes 0.1 of the gap, and one of 0.2 s or
    // longer closes it fully.
    const float t = std::clamp(Time::DeltaTime() * kRunningEaseRate, 0.0f, 1.0f);
    _lerpedRunningAmount += (_runningAmount - _lerpedRunningAmount) * t;
}

}  // namespace tether
