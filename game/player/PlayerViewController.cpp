/*
 * Turns mouse movement into character yaw and camera pitch, one physics step at a time. Init
 * fetches the PlayerInput module that FixedUpdate reads; without that module only the cursor
 * locking still works. Yaw goes straight onto the character, while pitch builds up in _xCameraRot
 * and the camera target eases towards it.
 */
#include "game/player/PlayerViewController.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Rotation.h"
#include "engine/reflect/Serializer.h"
#include "game/player/PlayerInput.h"

namespace tether {

TETHER_REGISTER(PlayerViewController) {
    type.Field("aimVerticalSensitivity", &PlayerViewController::_aimVerticalSensitivity);
    type.Field("aimHorizontalSensitivity", &PlayerViewController::_aimHorizontalSensitivity);
    type.Field("minCameraAngle", &PlayerViewController::_minCameraAngle);
    type.Field("maxCameraAngle", &PlayerViewController::_maxCameraAngle);
    type.Field("viewSlerpSpeed", &PlayerViewController::_viewSlerpSpeed);
    type.Field("cameraTarget", &PlayerViewController::_cameraTarget);
}

namespace {
constexpr int kSecondaryButton = 1;
// Mouse axes are small per-frame figures; this scales them to degrees per second.
constexpr float kDegreesScale = 100.0f;
}  // namespace

void PlayerViewController::Init() { _input = Owner()->Modules().Get<PlayerInput>(); }

void PlayerViewController::FixedUpdate() {
    if (!InputSystem::GetMouseButton(kSecondaryButton)) {
        InputSystem::SetCursorLocked(false);
        return;
    }
    InputSystem::SetCursorLocked(true);
    const PlayerInput* input = _input.Get();
    if (!input) return;
    const float d = Time::DeltaTime();
    const Vector2 mouse = input->MouseInput();
    Transform& character = Owner()->GetTransform();
    character.Rotate(kVector3Up * (mouse.x * _aimHorizontalSensitivity * d * kDegreesScale));
    // Clamping the stored sum drops movement past a limit, so turning back takes effect at once.
    // With mouse.y 0.1, sensitivity 10 and a step of 0.02 s, the pitch changes by -2 degrees.
    _xCameraRot = std::clamp(_xCameraRot + mouse.y * _aimVerticalSensitivity * d * -kDegreesScale, _minCameraAngle,
                             _maxCameraAngle);
    // One step covers part of the way: at speed 15 and 0.02 s, 0.3 of the remaining turn.
    if (Transform* target = _cameraTarget.Get())
        target->SetLocalRotation(
            Slerp(target->GetLocalRotation(), AngleAxis(_xCameraRot, kVector3Right), _viewSlerpSpeed * d));
}

}  // namespace tether
