/*
 * Turns a pointer release into a shot and keeps count of the ropes that result. OnEnable
 * subscribes to the aim panel, whose release event goes through OnPointerUp to TryShoot, which
 * casts a sphere, asks the gun for a connection and enters the returned rope in _currentRopes.
 * Ropes leave that list through their ConnectionDestroyed callback, or through the sweep of empty
 * references in Update and TryShoot. The gun's clip indicator is fed from RopesLeft.
 */
#include "game/player/PlayerWeaponController.h"

#include <algorithm>
#include <vector>

#include "core/ExecutionOrder.h"
#include "engine/reflect/Serializer.h"
#include "engine/render/Camera.h"
#include "game/player/AimInputPanel.h"
#include "game/player/Gun.h"
#include "game/player/GunHand.h"
#include "game/player/Rope.h"
#include "game/roles/Extenstions.h"

namespace tether {

namespace {
constexpr int kMinRopes = 1;
constexpr int kMaxRopes = 32;
// Moving less than this per frame counts as standing.
constexpr float kWalkingDistance = 0.01f;
}  // namespace

TETHER_REGISTER(PlayerWeaponController) {
    type.ExecutionOrder(ExecutionOrder::Player);
    type.Field("gun", &PlayerWeaponController::_gun);
    type.Field("hand", &PlayerWeaponController::_hand);
    type.Field("maxRopesAtTheTime", &PlayerWeaponController::_maxRopesAtTheTime, FieldLimits::Between(kMinRopes, kMaxRopes));
    type.Field("maxRayLength", &PlayerWeaponController::_maxRayLength);
    type.Field("spherecastRadius", &PlayerWeaponController::_spherecastRadius);
    type.Field("mask", &PlayerWeaponController::_mask);
    type.Field("shootAtScreenCenter", &PlayerWeaponController::_shootAtScreenCenter);
    type.Field("haptic", &PlayerWeaponController::_haptic);
}


void PlayerWeaponController::SetSettings(const Settings& settings) {
    // The same clamp as in Awake, so a maximum set in code obeys the authored range: 0 becomes 1
    // and 100 becomes 32.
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
    // Seeds the walking check; otherwise the first Update would take the distance from the origin
    // for a step.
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

// Drops the callback that captured `this`, so a disabled controller no longer fires.
void PlayerWeaponController::OnDisable() { _pointerUp.Reset(); }

// A listed rope may outlive this object while its callback list still refers to it, so each live
// one is unsubscribed.
void PlayerWeaponController::OnDestroy() {
    for (const Ref<Rope>& rope : _currentRopes)
        if (rope) rope->ConnectionDestroyed().Unsubscribe(this, &PlayerWeaponController::RopeOnConnectionDestroyed);
}

void PlayerWeaponController::Update() {
    const Vector3 position = GetTransform().GetPosition();
    _lastFrameDelta = glm::length(position - _lastFramePosition);
    if (_hand) _hand->SetWalkingSpeed(_lastFrameDelta > kWalkingDistance ? 1.0f : 0.0f);
    _lastFramePosition = position;
    // A rope destroyed with no word to its listeners (its object went) frees its slot here.
    if (ForgetDestroyedRopes()) UpdateClipIndicator();
}

void PlayerWeaponController::OnPointerUp(const PointerEventData& e) { TryShoot(e.position); }

void PlayerWeaponController::TryShoot(const Vector2& screenPos) {
    if (!_canShoot || !_gun) return;
    // The main camera of a later-loaded scene replaces one that went away.
    if (!_camera) _camera = Camera::Main();
    if (!_camera) return;

    // Both choices are in viewport units, where 0.5, 0.5 is the middle; screenPos is not used when
    // the centre is chosen.
    const Vector3 viewport = _shootAtScreenCenter ? Vector3(0.5f, 0.5f, 0.0f)
                                                  : _camera->ScreenToViewportPoint(Vector3(screenPos, 0.0f));
    const Ray ray = _camera->ViewportPointToRay(viewport);
    RaycastHit hit;
    if (!Physics::SphereCast(ray, _spherecastRadius, hit, _maxRayLength, _mask, QueryTriggerInteraction::Ignore))
        return;

    Rope* rope = _gun->MakeConnection(hit);
    if (!rope) return;
    Extenstions::Play(_haptic);

    // Sweeping first keeps empty entries from taking a slot and leaves a live rope at front()
    // below. With a maximum of 5 and 5 live ropes, the new one makes 6, so the oldest is cut and
    // its callback brings the list back to 5.
    ForgetDestroyedRopes();
    if (Tracks(*rope)) return;
    rope->ConnectionDestroyed().Subscribe(this, &PlayerWeaponController::RopeOnConnectionDestroyed);
    _currentRopes.emplace_back(rope);

    // Its ConnectionDestroyed takes it out of the list.
    if (static_cast<int>(_currentRopes.size()) > _maxRopesAtTheTime) _currentRopes.front()->DestroyConnectionAndReturnToPool();
    UpdateClipIndicator();
}

int PlayerWeaponController::RopesLeft() const {
    // Counts live references, not entries, so the result is right even before the next sweep: a
    // maximum of 5 with 4 entries, one of them empty, gives 2.
    const auto live = std::count_if(_currentRopes.begin(), _currentRopes.end(), [](const Ref<Rope>& r) { return bool(r); });
    return _maxRopesAtTheTime - static_cast<int>(live);
}

void PlayerWeaponController::RopeOnConnectionDestroyed(Rope& rope) {
    if (!Tracks(rope)) return;
    Forget(rope);
    UpdateClipIndicator();
}

bool PlayerWeaponController::Tracks(const Rope& rope) const {
    return std::any_of(_currentRopes.begin(), _currentRopes.end(), [&rope](const Ref<Rope>& r) { return r == &rope; });
}

// Runs while the rope is still raising ConnectionDestroyed, so the callback list has to allow
// removal during a call. Ropes are pooled: a subscription left behind would be doubled when the
// same rope is fired again.
void PlayerWeaponController::Forget(Rope& rope) {
    rope.ConnectionDestroyed().Unsubscribe(this, &PlayerWeaponController::RopeOnConnectionDestroyed);
    std::erase_if(_currentRopes, [&rope](const Ref<Rope>& r) { return !r || r == &rope; });
}

bool PlayerWeaponController::ForgetDestroyedRopes() {
    return std::erase_if(_currentRopes, [](const Ref<Rope>& r) { return !r; }) > 0;
}

void PlayerWeaponController::DestroyCurrentConnectionIfPresented() {
    if (!_gun) return;
    if (Rope* rope = _gun->GetCurrentRope()) rope->DestroyConnectionAndReturnToPool();
}

void PlayerWeaponController::DestoryActiveConnections() {
    // Each destroyed connection erases its entry from _currentRopes through the callback, which
    // would invalidate a loop over the deque itself.
    std::vector<Ref<Rope>> snapshot(_currentRopes.begin(), _currentRopes.end());
    for (const Ref<Rope>& rope : snapshot)
        if (rope) rope->DestroyConnectionAndReturnToPool();
}

void PlayerWeaponController::UpdateClipIndicator() {
    if (_gun) _gun->SetClipIndicatorValue(RopesLeft());
}

}  // namespace tether
