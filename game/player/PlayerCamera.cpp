/*
 * Steers a camera rig and the gun arm from pointer drags and the level's state. Pointer events,
 * heard only while enabled, just store a ray and two axis angles; Update then eases the transforms
 * toward those targets each frame. Activation as a level actor gates the adaptive pivot and the
 * drag offset, and each also needs its authored switch. Arm aiming and the look-at target work
 * whether the actor is active or not.
 */
#include "game/player/PlayerCamera.h"

#include <algorithm>

#include "core/ExecutionOrder.h"
#include "engine/core/Time.h"
#include "engine/math/Rotation.h"
#include "engine/reflect/Serializer.h"
#include "engine/render/Camera.h"
#include "game/player/AimInputPanel.h"
#include "game/player/GunHand.h"
#include "game/player/Player.h"
#include "game/player/PlayerWeaponController.h"
#include "game/roles/ISectionsManager.h"

namespace tether {

TETHER_REGISTER_NAMED(PlayerCamera::Axis, "PlayerCamera.Axis") {
    type.Field("transform", &PlayerCamera::Axis::transform);
    type.Field("anglesRange", &PlayerCamera::Axis::anglesRange);
}

TETHER_REGISTER(PlayerCamera) {
    type.ExecutionOrder(ExecutionOrder::Player);
    type.Field("cameraTargetPivot", &PlayerCamera::_cameraTargetPivot);
    type.Field("lookAt", &PlayerCamera::_lookAt);
    type.Field("cameraRef", &PlayerCamera::_cameraRef);
    type.Field("handLerpSpeed", &PlayerCamera::_handLerpSpeed);
    type.Field("useOffsetCamera", &PlayerCamera::_useOffsetCamera);
    type.Field("cameraOffsetSensitivity", &PlayerCamera::_cameraOffsetSensitivity);
    type.Field("xAxis", &PlayerCamera::_xAxis);
    type.Field("yAxis", &PlayerCamera::_yAxis);
    type.Field("axisLerpSpeed", &PlayerCamera::_axisLerpSpeed);
    type.Field("useAdaptiveCamera", &PlayerCamera::_useAdaptiveCamera);
    type.Field("adaptiveCameraLerpSpeed", &PlayerCamera::_adaptiveCameraLerpSpeed);
    type.Field("minHorizontalFieldOfView", &PlayerCamera::_minHorizontalFieldOfView);
}

namespace {
// The aim at rest: straight through the middle of the view.
const Vector3 kViewCentre(0.5f, 0.5f, -10.0f);
// The sensitivity is in degrees per sixty pixels dragged.
constexpr float kSixtiethOfADegree = 1.0f / 60.0f;
}  // namespace

// The limit applies to the accumulated angle: with the default range, adding 10 at 20 stops at 25,
// and a following -10 gives 15 at once, with no overshoot to undo first.
void PlayerCamera::Axis::AddAngle(float degrees) {
    currentAngle = std::clamp(currentAngle + degrees, anglesRange.x, anglesRange.y);
}

void PlayerCamera::SetParts(const Parts& parts) {
    _cameraTargetPivot = parts.pivot;
    _lookAt = parts.lookAt;
    _xAxis.transform = parts.xAxis;
    _yAxis.transform = parts.yAxis;
    _cameraRef = parts.camera;
    _useOffsetCamera = parts.useOffsetCamera;
    _useAdaptiveCamera = parts.useAdaptiveCamera;
    _minHorizontalFieldOfView = parts.minHorizontalFieldOfView;
}

void PlayerCamera::Init() {
    _weaponController = Owner()->Modules().Get<PlayerWeaponController>();
    _player = Owner()->Modules().Get<Player>();
    // The main camera stands in when none is authored. It is looked up only here, so a later
    // change of main camera goes unnoticed.
    _camera = _cameraRef ? _cameraRef.Get() : Camera::Main();
    _xAxis.rotationAxis = kVector3Right;
    _yAxis.rotationAxis = kVector3Up;
    // Remembered before UpdateLookAt first moves the target, because this is the spot it returns
    // to when there is no killer to watch.
    if (Transform* lookAt = _lookAt.Get()) _defaultCameraLookAtLocalPos = lookAt->GetLocalPosition();
}

void PlayerCamera::OnEnable() {
    _down = AimInputPanel::PointerDown().SubscribeScoped([this](const PointerEventData& e) { OnPointerDown(e); });
    _drag = AimInputPanel::PointerDrag().SubscribeScoped([this](const PointerEventData& e) { OnPointerDrag(e); });
    _up = AimInputPanel::PointerUp().SubscribeScoped([this](const PointerEventData& e) { OnPointerUp(e); });
}

void PlayerCamera::OnDisable() {
    _down.Reset();
    _drag.Reset();
    _up.Reset();
    // Once unsubscribed, the pointer's release is not heard, so aiming must end here; otherwise
    // the arm would still follow the old drag ray after enabling again.
    _aiming = false;
}

Ray PlayerCamera::PointerRay(const Vector2& screen) const {
    const Camera* camera = _camera.Get();
    return camera ? camera->ScreenPointToRay(Vector3(screen, 0.0f)) : Ray();
}

void PlayerCamera::OnPointerDown(const PointerEventData& e) {
    _cameraDragRay = PointerRay(e.position);
    _aiming = true;
}

void PlayerCamera::OnPointerDrag(const PointerEventData& e) {
    // Stored before the activity check, so the arm follows the finger even while the view offset
    // is inactive.
    _cameraDragRay = PointerRay(e.position);
    if (!_offsetCameraActive) return;
    // The view turns with the distance dragged, never with the frame's length: a drag across
    // one long frame turns it as far as the same drag across many short ones.
    const float factor = _cameraOffsetSensitivity * kSixtiethOfADegree;
    // With the default sensitivity of 5 the factor is 5 / 60, so a drag of 120 pixels adds 10
    // degrees.
    _yAxis.AddAngle(e.delta.x * factor);
    _xAxis.AddAngle(-e.delta.y * factor);
}

void PlayerCamera::OnPointerUp(const PointerEventData&) { _aiming = false; }

void PlayerCamera::OnActorActivated() { SetActive(true); }
void PlayerCamera::OnActorDeactivated() { SetActive(false); }

void PlayerCamera::SetActive(bool active) {
    _adaptiveCameraActive = active;
    _offsetCameraActive = active;
    // Cleared on both activation and deactivation, so no offset carries over from one to the next.
    // The transforms do not snap: UpdateAxis eases them back.
    _xAxis.currentAngle = 0.0f;
    _yAxis.currentAngle = 0.0f;
}

// The view answers the hand in real time: the start tutorial stops game time while the player
// aims its first rope, and slow motion would make the drag feel heavy.
void PlayerCamera::Update() {
    const float dt = Time::UnscaledDeltaTime();
    UpdatePivot(dt);
    UpdateAxis(_xAxis, dt);
    UpdateAxis(_yAxis, dt);
    UpdateAim(dt);
    UpdateLookAt();
}

void PlayerCamera::UpdatePivot(float dt) {
    Transform* pivot = _cameraTargetPivot.Get();
    if (!pivot) return;
    // The rig object's own rotation is the goal whenever the adaptive view is off or the enemies'
    // centre gives no direction.
    Quaternion wanted = GetTransform().GetRotation();
    if (AdaptiveCameraActive()) {
        const Vector3 toEnemies = ISectionsManager::CurrentSectionEnemiesBounds().Center() - pivot->GetPosition();
        // Standing at the centre itself there is no direction to look in.
        if (glm::dot(toEnemies, toEnemies) > 1e-12f) wanted = LookRotation(toEnemies);
    }
    // Each frame covers a share of the turn that remains, so the motion slows as it nears the
    // goal: at speed 2 and a frame of 0.02 s the share is 0.04.
    pivot->SetRotation(Slerp(pivot->GetRotation(), wanted, _adaptiveCameraLerpSpeed * dt));
}

void PlayerCamera::UpdateAxis(Axis& axis, float dt) const {
    Transform* t = axis.transform.Get();
    if (!t) return;
    // When the offset is off the axis eases back to no rotation instead of holding its last angle.
    const Quaternion wanted =
        OffsetCameraActive() ? AngleAxis(axis.currentAngle, axis.rotationAxis) : kQuaternionIdentity;
    t->SetLocalRotation(Lerp(t->GetLocalRotation(), wanted, _axisLerpSpeed * dt));
}

void PlayerCamera::UpdateAim(float dt) {
    // A finger held still keeps the world ray of its last event, even if the camera turns
    // meanwhile. Without a finger the centre ray is taken afresh each frame, and without a camera
    // the last ray stays.
    if (_aiming)
        _targetLookRay = _cameraDragRay;
    else if (const Camera* camera = _camera.Get())
        _targetLookRay = camera->ViewportPointToRay(kViewCentre);
    const PlayerWeaponController* weapon = _weaponController.Get();
    const GunHand* hand = weapon ? weapon->Hand() : nullptr;
    Transform* arm = hand ? hand->AimingAxis() : nullptr;
    if (!arm) return;
    // Only the ray's direction counts: the arm turns parallel to it, not toward a point that it
    // hits.
    arm->SetRotation(Slerp(arm->GetRotation(), LookRotation(_targetLookRay.Direction()), _handLerpSpeed * dt));
}

void PlayerCamera::UpdateLookAt() {
    Transform* lookAt = _lookAt.Get();
    if (!lookAt) return;
    const Player* player = _player.Get();
    // The killer becomes null again once it is being destroyed, and the view then goes back to the
    // default spot.
    if (const IDamagable* killer = player ? player->Killer() : nullptr) {
        lookAt->SetPosition(killer->GetDamagablePosition());
        return;
    }
    // The default spot is kept in the parent's space and so travels with the parent; with no
    // parent, local and world positions are the same.
    const Transform* parent = lookAt->GetParent();
    lookAt->SetPosition(parent ? parent->TransformPoint(_defaultCameraLookAtLocalPos) : _defaultCameraLookAtLocalPos);
}

}  // namespace tether
