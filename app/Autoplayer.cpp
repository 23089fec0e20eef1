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
#include "game/level/LevelSection.h"

namespace tether {
namespace {

constexpr float kAimSeconds = 3.0f;        // a drag that has not settled by then lets go anyway
constexpr float kBetweenShots = 0.2f;      // rest after the first shot of a rope
constexpr float kAfterRope = 0.5f;         // rest after a finished rope, while it pulls
constexpr float kTapInterval = 0.5f;       // between taps on a start screen
// The view follows the drag with a lag: a small share of the on-screen error per frame keeps
// the drag from overshooting.
constexpr float kGain = 0.12f;
constexpr float kMaxDragPixels = 24.0f;    // per frame, per axis
constexpr float kShotRadius = 0.1f;        // the gun's sphere cast
constexpr float kShotRange = 20.0f;        // and its reach
constexpr float kFarAnchorMetres = 5.0f;   // a fixed anchor this far from the first end pulls it well

Vector2 ScreenCentre() { return Vector2(float(Screen::Width()), float(Screen::Height())) * 0.5f; }

const DamagableCharacter* LiveCharacterOf(const Collider& collider) {
    const BoneComponent* bone = collider.GetGameObject().GetComponent<BoneComponent>();
    const DamagableCharacter* character = bone && !bone->Breaked() ? bone->GetDamagableCharacter() : nullptr;
    return character && !character->Dead() ? character : nullptr;
}

// A hazard's colliders hang below the object that carries its damage dealer's parent: a saw's
// hub beside its blades, whose trigger a shot passes through.
Transform* HazardRoot(const DamageDealer& dealer) {
    Transform* t = &dealer.GetTransform();
    return t->GetParent() ? t->GetParent() : t;
}

bool IsHazard(const Collider& collider) {
    if (collider.GetGameObject().GetComponentInParent<BoneComponent>()) return false;  // a robot's weapon
    std::vector<DamageDealer*> dealers;
    for (const Transform* t = &collider.GetTransform(); t; t = t->GetParent()) {
        t->GetGameObject().GetComponentsInChildren(dealers);
        for (const DamageDealer* dealer : dealers)
            if (HazardRoot(*dealer) == t) return true;
    }
    return false;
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

// The collider a cast from the camera toward `point` meets first.
Collider* FirstSeen(const Camera& camera, const Vector3& point) {
    const Vector3 eye = camera.GetTransform().GetPosition();
    RaycastHit hit;
    if (!Physics::Raycast(eye, point - eye, hit, std::min(glm::length(point - eye) + 1.0f, kShotRange),
                          Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore))
        return nullptr;
    return hit.collider;
}

}  // namespace

bool Autoplayer::Fits(const Collider& collider) const {
    const DamagableCharacter* character = LiveCharacterOf(collider);
    if (!_halfTied) return character != nullptr;
    const Collider* first = _firstHit.Get();
    if (IsHazard(collider) || (character && (!first || LiveCharacterOf(*first) != character))) return true;
    return _farAnchor && IsFarAnchor(collider);
}

// A fixed collider (no body) well away from the first end: the rope drags the robot to it.
bool Autoplayer::IsFarAnchor(const Collider& collider) const {
    const Collider* first = _firstHit.Get();
    return first && !collider.GetAttachedRigidbody() && !LiveCharacterOf(collider) &&
           glm::length(collider.GetBounds().ClosestPoint(first->GetBounds().Center()) - first->GetBounds().Center()) >
               kFarAnchorMetres;
}

Collider* Autoplayer::ChooseTarget(Scene& level) const {
    const Camera* camera = Camera::Main();
    if (!camera) return nullptr;
    // A robot's bone first; for the second end a hazard, then another robot.
    std::vector<Collider*> candidates;
    for (BoneComponent* bone : InLevel<BoneComponent>(level))
        if (Collider* c = bone->GetGameObject().GetComponent<Collider>()) candidates.push_back(c);
    if (_halfTied) {
        std::vector<Collider*> hazards;
        std::vector<Collider*> some;
        for (DamageDealer* dealer : InLevel<DamageDealer>(level)) {
            HazardRoot(*dealer)->GetGameObject().GetComponentsInChildren(some);
            hazards.insert(hazards.end(), some.begin(), some.end());
        }
        candidates.insert(candidates.begin(), hazards.begin(), hazards.end());
    }
    for (Collider* c : candidates) {
        if (!c->IsEnabled() || c->IsTrigger() || !Fits(*c)) continue;
        if (Collider* seen = FirstSeen(*camera, c->GetBounds().Center()); seen == c) return c;
    }
    if (!_farAnchor) return nullptr;
    for (Collider* c : InLevel<Collider>(level))
        if (c->IsEnabled() && !c->IsTrigger() && IsFarAnchor(*c) && FirstSeen(*camera, c->GetBounds().Center()) == c) return c;
    return nullptr;
}

// A press comes a frame after the pointer reached its spot, as a hand's does: moved and pressed
// in one frame, the press would carry the whole move as its first drag.
bool Autoplayer::Press(Vector2 at) {
    if (_pointer != at) {
        _pointer = at;
        InputSystem::FeedMouseMove(at);
        return false;
    }
    InputSystem::FeedMouseButton(0, true, at);
    ++_presses;
    return true;
}

void Autoplayer::Release() {
    InputSystem::FeedMouseButton(0, false, _pointer);
    ++_releases;
}

void Autoplayer::Step(Scene* level) {
    if (!level) return;
    _timer -= Time::DeltaTime();
    // A level waits for a tap on its start screen; idle or not, the player taps to play.
    const LevelSection* section = LevelSection::ActiveSection();
    const bool waitingToStart = section && !section->ActorsActive();
    if (_tapHeld || (waitingToStart && _phase == Phase::Resting)) {
        if (_tapHeld) {
            Release();
            _tapHeld = false;
        } else if (_timer <= 0.0f && Press(ScreenCentre())) {
            _tapHeld = true;
            _timer = kTapInterval;
        }
        return;
    }
    if (_idle) return;
    const Camera* camera = Camera::Main();
    if (_phase == Phase::Resting) {
        if (_timer > 0.0f || !camera) return;
        Collider* target = ChooseTarget(*level);
        // With neither a hazard nor another robot in sight, a far fixed anchor will do.
        if (!target && _halfTied && !_farAnchor) {
            _farAnchor = true;
            target = ChooseTarget(*level);
        }
        // Below the middle, where a start screen's button may still be fading out.
        if (!target || !Press(ScreenCentre() * Vector2(1.0f, 0.6f))) return;
        _target = target;
        _phase = Phase::Aiming;
        _timer = kAimSeconds;
        return;
    }
    // The gun fires through the centre of the view when the pointer goes up: let go as soon as
    // the centre rests on something this shot wants.
    Collider* target = _target.Get();
    RaycastHit hit;
    const bool onTarget = camera &&
                          Physics::SphereCast(camera->ViewportPointToRay(Vector3(0.5f, 0.5f, 0.0f)), kShotRadius, hit,
                                              kShotRange, Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore) &&
                          hit.collider && Fits(*hit.collider);
    if (onTarget || !target || !camera || _timer <= 0.0f) {
        Release();
        // Whatever the centre rests on takes a rope end, wanted or not.
        const bool hitSomething = onTarget || (camera && hit.collider);
        const bool started = hitSomething && !_halfTied;
        _firstHit = started ? hit.collider : nullptr;
        _halfTied = started;
        _farAnchor = false;
        _phase = Phase::Resting;
        _timer = _halfTied ? kBetweenShots : kAfterRope;
        return;
    }
    // Drag toward the target's image on the screen: the view turns with the drag.
    const Vector3 seen = camera->WorldToScreenPoint(target->GetBounds().Center());
    const Vector2 error = (Vector2(seen.x, seen.y) - ScreenCentre()) * (seen.z < 0.0f ? -1.0f : 1.0f);
    const Vector2 step = glm::clamp(error * kGain, Vector2(-kMaxDragPixels), Vector2(kMaxDragPixels));
    _pointer = glm::clamp(_pointer + step, Vector2(0.0f), ScreenCentre() * 2.0f);
    InputSystem::FeedMouseMove(_pointer);
}

}  // namespace tether
