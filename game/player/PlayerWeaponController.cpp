#include "game/player/PlayerWeaponController.h"

#include <algorithm>
#include <vector>

#include "engine/reflect/Serializer.h"
#include "engine/render/Camera.h"
#include "game/player/AimInputPanel.h"
#include "game/player/Gun.h"
#include "game/player/GunHand.h"
#include "game/player/Rope.h"

namespace tether {

namespace {
constexpr int kMinRopes = 1;
constexpr int kMaxRopes = 32;
// Moving less than this per frame counts as standing.
constexpr float kWalkingDistance = 0.01f;
}  // namespace

TETHER_REGISTER(PlayerWeaponController) {
    type.Field("gun", &PlayerWeaponController::_gun);
    type.Field("hand", &PlayerWeaponController::_hand);
    type.Field("maxRopesAtTheTime", &PlayerWeaponController::_maxRopesAtTheTime, FieldLimits::Between(kMinRopes, kMaxRopes));
    type.Field("maxRayLength", &PlayerWeaponController::_maxRayLength);
    type.Field("spherecastRadius", &PlayerWeaponController::_spherecastRadius);
    type.Field("mask", &PlayerWeaponController::_mask);
    type.Field("shootAtScreenCenter", &PlayerWeaponController::_shootAtScreenCenter);
    type.Field("haptic", &PlayerWeaponController::_haptic);
}

TETHER_ENGINE_RESET_CLASS(PlayerWeaponController) { PlayerWeaponController::sHapticRequested.Clear(); }


void PlayerWeaponController::SetSettings(const Settings& settings) {
    _maxRopesAtTheTime = std::clamp(settings.maxRopesAtTheTime, kMinRopes, kMaxRopes);
    _maxRayLength = settings.maxRayLength;
    _spherecastRadius = settings.spherecastRadius;
    _mask = settings.mask;
    _shootAtScreenCenter = settings.shootAtScreenCenter;
    UpdateClipIndicator();
}

void PlayerWeaponController::SetParts(Gun* gun, GunHand* hand) {
    _gun = gun;
    _hand = hand;
    MountGun();
}

void PlayerWeaponController::Awake() {
    _maxRopesAtTheTime = std::clamp(_maxRopesAtTheTime, kMinRopes, kMaxRopes);
    _camera = Camera::Main();
    _lastFramePosition = GetTransform().GetPosition();
    MountGun();
}

void PlayerWeaponController::MountGun() {
    if (_hand && _gun) _hand->SetGun(*_gun);
    UpdateClipIndicator();
}

void PlayerWeaponController::OnEnable() {
    _pointerUp = AimInputPanel::PointerUp().SubscribeScoped([this](const PointerEventData& e) { OnPointerUp(e); });
}

void PlayerWeaponController::OnDisable() { _pointerUp.Reset(); }

void PlayerWeaponController::OnDestroy() {
    for (const Ref<Rope>& rope : _currentRopesQueue)
        if (rope) rope->ConnectionDestroyed().Unsubscribe(this, &PlayerWeaponController::RopeOnConnectionDestroyed);
}

void PlayerWeaponController::Update() {
    const Vector3 position = GetTransform().GetPosition();
    _lastFrameDelta = glm::length(position - _lastFramePosition);
    if (_hand) _hand->SetWalkingSpeed(_lastFrameDelta > kWalkingDistance ? 1.0f : 0.0f);
    _lastFramePosition = position;
}

void PlayerWeaponController::OnPointerUp(const PointerEventData& e) { TryShoot(e.position); }

void PlayerWeaponController::TryShoot(const Vector2& screenPos) {
    if (!_canShoot || !_gun) return;
    // The main camera of a later-loaded scene replaces one that went away.
    if (!_camera) _camera = Camera::Main();
    if (!_camera) return;

    const Vector3 viewport = _shootAtScreenCenter ? Vector3(0.5f, 0.5f, 0.0f)
                                                  : _camera->ScreenToViewportPoint(Vector3(screenPos, 0.0f));
    const Ray ray = _camera->ViewportPointToRay(viewport);
    RaycastHit hit;
    if (!Physics::SphereCast(ray, _spherecastRadius, hit, _maxRayLength, _mask, QueryTriggerInteraction::Ignore))
        return;

    Rope& rope = _gun->MakeConnection(hit);
    sHapticRequested.Invoke(_haptic);

    if (_currentRopes.contains(&rope)) return;
    _currentRopes.insert(&rope);
    rope.ConnectionDestroyed().Subscribe(this, &PlayerWeaponController::RopeOnConnectionDestroyed);
    _currentRopesQueue.emplace_back(&rope);

    if (static_cast<int>(_currentRopesQueue.size()) > _maxRopesAtTheTime) {
        Ref<Rope> oldest = _currentRopesQueue.front();
        _currentRopesQueue.pop_front();
        // Its ConnectionDestroyed takes it out of the set.
        if (oldest) oldest->DestroyConnectionAndReturnToPool();
    }
    UpdateClipIndicator();
}

void PlayerWeaponController::RopeOnConnectionDestroyed(Rope& rope) {
    if (!_currentRopes.contains(&rope)) return;
    Forget(rope);
    UpdateClipIndicator();
}

void PlayerWeaponController::Forget(Rope& rope) {
    _currentRopes.erase(&rope);
    rope.ConnectionDestroyed().Unsubscribe(this, &PlayerWeaponController::RopeOnConnectionDestroyed);
    // Ropes destroyed with their scene are dropped on the way.
    std::erase_if(_currentRopesQueue, [&rope](const Ref<Rope>& r) { return !r || r.Get() == &rope; });
}

void PlayerWeaponController::DestroyCurrentConnectionIfPresented() {
    if (!_gun) return;
    if (Rope* rope = _gun->GetCurrentRope()) rope->DestroyConnectionAndReturnToPool();
}

void PlayerWeaponController::DestoryActiveConnections() {
    std::vector<Ref<Rope>> snapshot(_currentRopesQueue.begin(), _currentRopesQueue.end());
    for (const Ref<Rope>& rope : snapshot)
        if (rope) rope->DestroyConnectionAndReturnToPool();
}

void PlayerWeaponController::UpdateClipIndicator() {
    if (_gun) _gun->SetClipIndicatorValue(RopesLeft());
}

}  // namespace tether
