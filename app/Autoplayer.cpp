#include "app/Autoplayer.h"

#include <algorithm>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/characters/BoneComponent.h"
#include "game/characters/DamagableCharacter.h"
#include "game/level/DamageDealer.h"

namespace tether {
namespace {

constexpr float kAimSeconds = 2.0f;        // a drag that has not settled by then lets go anyway
constexpr float kBetweenShots = 0.3f;      // rest after the first shot of a rope
constexpr float kAfterRope = 1.5f;         // rest after a finished rope, while it pulls
constexpr float kGain = 0.35f;             // share of the on-screen error dragged per frame
constexpr float kMaxDragPixels = 40.0f;    // per frame, per axis
constexpr float kShotRadius = 0.1f;        // the gun's sphere cast

Vector2 ScreenCentre() { return Vector2(float(Screen::Width()), float(Screen::Height())) * 0.5f; }

// The collider a cast from the camera to `point` meets first.
Collider* FirstSeen(const Camera& camera, const Vector3& point) {
    const Vector3 eye = camera.GetTransform().GetPosition();
    RaycastHit hit;
    if (!Physics::Raycast(eye, point - eye, hit, glm::length(point - eye) + 1.0f, Physics::kDefaultRaycastLayers,
                          QueryTriggerInteraction::Ignore))
        return nullptr;
    return hit.collider;
}

bool Holds(const Component& owner, const Collider& collider) {
    return collider.GetTransform().IsChildOf(owner.GetTransform()) || &collider.GetGameObject() == &owner.GetGameObject();
}

template <typename T>
std::vector<T*> InLevel(Scene& level) {
    std::vector<T*> all, some;
    for (GameObject* root : level.GetRootGameObjects()) {
        root->GetComponentsInChildren(some);
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

// The first of `owners` the camera sees a collider of, and that collider.
template <typename T, typename Skip>
Collider* Visible(const Camera& camera, const std::vector<T*>& owners, Skip skip) {
    for (T* owner : owners) {
        if (skip(*owner)) continue;
        std::vector<Collider*> colliders;
        owner->GetGameObject().GetComponentsInChildren(colliders);
        for (Collider* c : colliders) {
            if (c->IsTrigger() || !c->IsEnabled()) continue;
            if (Collider* seen = FirstSeen(camera, c->GetBounds().Center()); seen && Holds(*owner, *seen)) return seen;
        }
    }
    return nullptr;
}

}  // namespace

Collider* Autoplayer::ChooseTarget(Scene& level) const {
    const Camera* camera = Camera::Main();
    if (!camera) return nullptr;
    const auto bones = InLevel<BoneComponent>(level);
    auto broken = [](const BoneComponent& bone) {
        return bone.Breaked() || !bone.GetDamagableCharacter() || bone.GetDamagableCharacter()->Dead();
    };
    if (!_halfTied) return Visible(*camera, bones, broken);
    // The second end: a hazard, else another robot.
    if (Collider* hazard = Visible(*camera, InLevel<DamageDealer>(level), [](const DamageDealer&) { return false; }))
        return hazard;
    const Collider* first = _firstHit.Get();
    return Visible(*camera, bones, [&](const BoneComponent& bone) {
        return broken(bone) || (first && first->GetTransform().IsChildOf(bone.GetDamagableCharacter()->GetTransform()));
    });
}

void Autoplayer::Press(Vector2 at) {
    _pointer = at;
    InputSystem::FeedMouseMove(at);
    InputSystem::FeedMouseButton(0, true, at);
    ++_presses;
}

void Autoplayer::Release() {
    InputSystem::FeedMouseButton(0, false, _pointer);
    ++_releases;
}

void Autoplayer::Step(Scene* level) {
    if (_idle || !level) return;
    _timer -= Time::DeltaTime();
    const Camera* camera = Camera::Main();
    if (_phase == Phase::Resting) {
        if (_timer > 0.0f || !camera) return;
        Collider* target = ChooseTarget(*level);
        if (!target) return;
        _target = target;
        _phase = Phase::Aiming;
        _timer = kAimSeconds;
        _growing = 0;
        _lastError = Vector2(0.0f);
        Press(ScreenCentre());
        return;
    }
    Collider* target = _target.Get();
    const Ray centre = camera ? camera->ViewportPointToRay(Vector3(0.5f, 0.5f, 0.0f)) : Ray();
    RaycastHit hit;
    const bool onTarget = camera && target &&
                          Physics::SphereCast(centre, kShotRadius, hit, 20.0f, Physics::kDefaultRaycastLayers,
                                              QueryTriggerInteraction::Ignore) &&
                          hit.collider == target;
    if (onTarget || !target || !camera || _timer <= 0.0f) {
        Release();
        const bool started = onTarget && !_halfTied;
        _firstHit = started ? target : nullptr;
        _halfTied = started;
        _phase = Phase::Resting;
        _timer = _halfTied ? kBetweenShots : kAfterRope;
        return;
    }
    // Drag toward the target's image; a drag that keeps pushing it away has its sign turned.
    const Vector3 seen = camera->WorldToScreenPoint(target->GetBounds().Center());
    const Vector2 error = Vector2(seen.x, seen.y) - ScreenCentre();
    for (int axis = 0; axis < 2; ++axis) {
        const bool grew = std::abs(error[axis]) > std::abs(_lastError[axis]) + 0.5f && _lastError[axis] != 0.0f;
        if (grew && ++_growing > 3) {
            _sign[axis] = -_sign[axis];
            _growing = 0;
        }
    }
    _lastError = error;
    Vector2 step = glm::clamp(error * kGain * _sign, Vector2(-kMaxDragPixels), Vector2(kMaxDragPixels));
    _pointer = glm::clamp(_pointer + step, Vector2(0.0f), ScreenCentre() * 2.0f);
    InputSystem::FeedMouseMove(_pointer);
}

}  // namespace tether
