#include "app/Autoplayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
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
#include "game/characters/CharacterFollower.h"
#include "game/characters/DamagableCharacter.h"
#include "game/characters/Enemy.h"
#include "game/level/Activatable.h"
#include "game/level/ActivateLever.h"
#include "game/level/Drone.h"
#include "game/level/Fan.h"
#include "game/level/LevelSection.h"
#include "game/level/Saw.h"
#include "game/level/SpikeWall.h"
#include "game/roles/IRope.h"
#include "game/roles/ISectionsManager.h"

namespace tether {
namespace {

constexpr float kAimSeconds = 2.0f;        // a drag that has not settled by then picks another target
constexpr float kBetweenShots = 0.15f;     // rest after the first shot of a rope
constexpr float kAfterRope = 0.3f;         // rest after a finished rope
constexpr float kTapInterval = 0.5f;       // between taps on a start screen
constexpr float kPullSeconds = 3.5f;       // game time a finished rope is given to do its harm
constexpr float kStrikeMetres = 2.5f;      // a robot this close is roped again, pulled or not
// A rest this long past its end with nothing in clear sight: the robots stand where they hide
// what they would be tied to (one held by its rope on the line from the player to a saw hides
// the saw's middle), and an anchor seen only toward its edges will do.
constexpr float kStuckSeconds = 10.0f;
// The view follows the drag with a lag: a small share of the on-screen error per sixtieth of a
// second keeps the drag from overshooting.
constexpr float kGain = 0.12f;
constexpr float kPressLead = 0.7f;         // of the target's distance from the middle on the screen
constexpr float kMaxDragPixels = 24.0f;    // per sixtieth of a second, per axis
constexpr float kShotRadius = 0.1f;        // the gun's sphere cast
constexpr float kShotRange = 20.0f;        // and its reach
constexpr float kFarAnchorMetres = 5.0f;   // a fixed anchor this far from the robot drags it well
constexpr float kReachDegrees = 22.0f;     // the view turns 25 degrees either way from rest
constexpr float kGroundTop = 0.5f;         // a fixed collider no higher than this is the ground
// What ranks an anchor after its distance from the robot: a hazard beats a post, a post beyond
// the arena's edge (a drop behind it) beats one inside, and a spike wall between the robot and
// the player pulls the robot onto the player first.
constexpr float kPostPenalty = 20.0f;
constexpr float kInsideArenaPenalty = 10.0f;
constexpr float kNearSidePenalty = 6.0f;

// The share of the on-screen error one frame's drag closes. A frame of a sixtieth or less closes
// its part of kGain; a longer one what as many sixtieths would have closed one after another,
// which never reaches the whole error (a share that grew with the frame passed 1 below 8 frames a
// second, and the drag overshot).
float DragShare(float sixtieths) {
    return sixtieths <= 1.0f ? kGain * sixtieths : 1.0f - std::pow(1.0f - kGain, sixtieths);
}

Vector2 ScreenCentre() { return Vector2(float(Screen::Width()), float(Screen::Height())) * 0.5f; }

DamagableCharacter* LiveRobot(const Ref<Enemy>& enemy) {
    DamagableCharacter* robot = enemy ? enemy->GetGameObject().GetComponent<DamagableCharacter>() : nullptr;
    return robot && !robot->Dead() ? robot : nullptr;
}

DamagableCharacter* LiveCharacterOf(const Collider& collider) {
    const BoneComponent* bone = collider.GetGameObject().GetComponent<BoneComponent>();
    DamagableCharacter* character = bone && !bone->Breaked() ? bone->GetDamagableCharacter() : nullptr;
    return character && !character->Dead() ? character : nullptr;
}

// The trunk first: a rope on a limb tears the limb off and leaves the robot walking.
constexpr int kTrunk = 3;  // preferences up to this one are the trunk and the head
int BonePreference(HumanBone bone) {
    switch (bone) {
        case HumanBone::Chest: return 0;
        case HumanBone::Spine: return 1;
        case HumanBone::Hips: return 2;
        case HumanBone::Neck:
        case HumanBone::Head: return 3;
        case HumanBone::LeftUpperLeg:
        case HumanBone::RightUpperLeg:
        case HumanBone::LeftUpperArm:
        case HumanBone::RightUpperArm: return 4;
        default: return 5;
    }
}

Vector2 Flat(const Vector3& v) { return Vector2(v.x, v.z); }

// Whether the view can be dragged onto `at`: it turns only so far from where the camera looks
// at rest, at the section's robots.
bool InViewReach(const Vector3& eye, const Vector3& at) {
    const Vector3 rest = ISectionsManager::CurrentSectionEnemiesBounds().Center() - eye;
    const Vector3 to = at - eye;
    const float yaw = std::abs(glm::degrees(std::atan2(rest.x * to.z - rest.z * to.x, rest.x * to.x + rest.z * to.z)));
    const float pitch =
        std::abs(glm::degrees(std::atan2(to.y, glm::length(Flat(to))) - std::atan2(rest.y, glm::length(Flat(rest)))));
    return yaw < kReachDegrees && pitch < kReachDegrees;
}

// The object that stands for a hazard, whichever of its colliders a cast meets.
const GameObject& HazardOf(const Collider& collider) {
    const GameObject& g = collider.GetGameObject();
    if (const Saw* saw = g.GetComponentInParent<Saw>()) return saw->GetGameObject();
    if (const Fan* fan = g.GetComponentInParent<Fan>()) return fan->GetGameObject();
    if (const SpikeWall* wall = g.GetComponentInParent<SpikeWall>()) return wall->GetGameObject();
    if (const Drone* drone = g.GetComponentInParent<Drone>()) return drone->GetGameObject();
    return g;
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

// Where on a collider a shot goes: its middle, or for a pillar rising from below the floor a
// spot a metre above the floor.
Vector3 AimPoint(const Collider& collider) {
    const Bounds b = collider.GetBounds();
    Vector3 at = b.Center();
    at.y = std::max(at.y, std::min(b.Max().y - 0.25f, 1.0f));
    return at;
}

// How far the image of `point` is from the middle of the screen, in pixels; behind the camera,
// the way to turn toward it.
Vector2 ScreenError(const Camera& camera, const Vector3& point) {
    const Vector3 seen = camera.WorldToScreenPoint(point);
    return (Vector2(seen.x, seen.y) - ScreenCentre()) * (seen.z < 0.0f ? -1.0f : 1.0f);
}

bool SeenAt(const Camera& camera, const Collider& collider, const Vector3& point) {
    const Collider* seen = FirstSeen(camera, point);
    return seen && &HazardOf(*seen) == &HazardOf(collider);
}

// Where to aim at a rope's second end: its aim point while in sight; with something in front of
// that (the tied robot itself, walking toward the player, stops on the line between them), the
// nearest spot toward its edges, across the view, that is still in sight; none if no spot is.
std::optional<Vector3> SeenAimPoint(const Camera& camera, const Collider& collider) {
    const Vector3 at = AimPoint(collider);
    if (SeenAt(camera, collider, at)) return at;
    const Bounds bounds = collider.GetBounds();
    const Transform& view = camera.GetTransform();
    const Vector3 across[] = {view.Right(), -view.Right(), view.Up(), -view.Up()};
    for (const float share : {0.4f, 0.8f})
        for (const Vector3& side : across) {
            // How far the box reaches from its middle along `side`.
            const float reach = glm::dot(glm::abs(side), bounds.Extents());
            const Vector3 spot = bounds.ClosestPoint(at + side * (share * reach));
            if (SeenAt(camera, collider, spot)) return spot;
        }
    return std::nullopt;
}

GameObject& SectionRoot(const LevelSection& section) {
    Transform* parent = section.GetTransform().GetParent();
    return parent ? parent->GetGameObject() : section.GetGameObject();
}

// Whether a live robot of the section stands over a trapdoor that a lever drops.
bool RobotOverTrapdoor(const LevelSection& section) {
    std::vector<Activatable*> walls;
    SectionRoot(section).GetComponentsInChildren(walls);
    for (const Ref<Enemy>& enemy : section.Enemies()) {
        const DamagableCharacter* robot = LiveRobot(enemy);
        if (!robot) continue;
        const Vector2 at = Flat(robot->GetDamagablePosition());
        for (const Activatable* wall : walls) {
            const Collider* floor = wall->GetGameObject().GetComponent<Collider>();
            if (!floor) continue;
            const Bounds b = floor->GetBounds();
            if (at.x >= b.Min().x && at.x <= b.Max().x && at.y >= b.Min().z && at.y <= b.Max().z) return true;
        }
    }
    return false;
}

}  // namespace

bool Autoplayer::BeingPulled(const DamagableCharacter& robot) const {
    std::vector<IRope*> ropes;
    robot.EnumerateConnectedRopes(ropes);
    const bool pulling = std::any_of(ropes.begin(), ropes.end(), [](const IRope* r) { return r->IsFiniteConnection(); });
    if (!pulling) return false;
    const double now = Time::TimeSinceStart();
    return std::any_of(_ties.begin(), _ties.end(),
                       [&](const Tie& t) { return t.robot.Get() == &robot && now - t.at < kPullSeconds; });
}

void Autoplayer::Remember(DamagableCharacter* robot) {
    if (!robot) return;
    _ties[_nextTie] = Tie{Ref<DamagableCharacter>(robot), Time::TimeSinceStart()};
    _nextTie = (_nextTie + 1) % kRememberedTies;
}

// How close the robot is to the player, by the path it walks when it knows it.
float Autoplayer::ThreatDistance(const DamagableCharacter& robot) {
    const CharacterFollower* follower = robot.GetGameObject().GetComponent<CharacterFollower>();
    const float distance = follower ? follower->DistanceToTarget() : std::numeric_limits<float>::infinity();
    if (std::isfinite(distance)) return distance;
    const Camera* camera = Camera::Main();
    return camera ? glm::length(Flat(robot.GetDamagablePosition() - camera->GetTransform().GetPosition()))
                  : std::numeric_limits<float>::infinity();
}

bool Autoplayer::Striking(const DamagableCharacter& robot) { return ThreatDistance(robot) <= kStrikeMetres; }

Collider* Autoplayer::ChooseBone(const LevelSection& section) const {
    const Camera* camera = Camera::Main();
    const Vector3 eye = camera->GetTransform().GetPosition();
    // The threat first: the live robot nearest the player, unless a rope is already pulling it
    // and it is not yet close enough to strike.
    struct Threat {
        DamagableCharacter* robot;
        float distance;
    };
    std::vector<Threat> threats;
    for (const Ref<Enemy>& enemy : section.Enemies()) {
        DamagableCharacter* robot = LiveRobot(enemy);
        if (!robot) continue;
        const float distance = ThreatDistance(*robot);
        if (distance > kStrikeMetres && BeingPulled(*robot)) continue;
        // A rope on a robot with nothing in reach to tie it to is wasted, unless it is about
        // to strike.
        if (distance > kStrikeMetres && !ChooseAnchor(section, robot->GetDamagablePosition())) continue;
        threats.push_back({robot, distance});
    }
    std::stable_sort(threats.begin(), threats.end(), [](const Threat& a, const Threat& b) { return a.distance < b.distance; });
    std::vector<BoneComponent*> bones;
    for (const Threat& threat : threats) {
        bones.clear();
        threat.robot->GetGameObject().GetComponentsInChildren(bones);
        std::stable_sort(bones.begin(), bones.end(), [](const BoneComponent* a, const BoneComponent* b) {
            return BonePreference(a->Bone().boneType()) < BonePreference(b->Bone().boneType());
        });
        for (const BoneComponent* bone : bones) {
            Collider* c = bone->GetGameObject().GetComponent<Collider>();
            if (!c || c == _givenUp.Get() || !c->IsEnabled() || c->IsTrigger() || !LiveCharacterOf(*c)) continue;
            if (glm::length(c->GetBounds().Center() - eye) < kShotRange && FirstSeen(*camera, c->GetBounds().Center()) == c)
                return c;
        }
    }
    return nullptr;
}

float Autoplayer::AnchorScore(const Collider& collider, const Vector3& robot, const LevelSection& section) {
    const Camera* camera = Camera::Main();
    if (!camera || !collider.IsEnabled() || collider.IsTrigger()) return -1.0f;
    const GameObject& g = collider.GetGameObject();
    if (g.GetComponentInParent<BoneComponent>()) return -1.0f;  // a robot or its weapon
    const Vector3 eye = camera->GetTransform().GetPosition();
    const Vector3 at = AimPoint(collider);
    if (glm::length(at - eye) > kShotRange) return -1.0f;
    const float distance = glm::length(at - robot);
    if (g.GetComponentInParent<Saw>() || g.GetComponentInParent<Fan>()) return distance;
    if (g.GetComponentInParent<SpikeWall>()) {
        // Pulled onto a wall behind it, the robot is pinned away from the player.
        const bool farSide = glm::dot(Flat(at - robot), Flat(robot - eye)) >= 0.0f;
        return distance + (farSide ? 0.0f : kNearSidePenalty);
    }
    if (const Drone* drone = g.GetComponentInParent<Drone>()) return drone->Activated() ? -1.0f : distance;
    if (const ActivateLever* lever = g.GetComponentInParent<ActivateLever>())
        return !lever->Active() && RobotOverTrapdoor(section) ? 0.0f : -1.0f;
    // A fixed post well away from the robot: the rope drags the robot to it, over the edge if
    // the post stands beyond it.
    const Bounds bounds = collider.GetBounds();
    if (collider.GetAttachedRigidbody() || bounds.Max().y <= kGroundTop ||
        glm::length(bounds.ClosestPoint(robot) - robot) <= kFarAnchorMetres)
        return -1.0f;
    const Bounds arena = section.GetBounds();
    const bool inside = at.x >= arena.Min().x && at.x <= arena.Max().x && at.z >= arena.Min().z && at.z <= arena.Max().z;
    return kPostPenalty + (inside ? kInsideArenaPenalty : 0.0f) + distance;
}

Collider* Autoplayer::ChooseAnchor(const LevelSection& section, const Vector3& robot) const {
    const Camera* camera = Camera::Main();
    const Vector3 eye = camera->GetTransform().GetPosition();
    std::vector<Collider*> colliders;
    SectionRoot(section).GetComponentsInChildren(colliders);
    Collider* best = nullptr;
    float bestScore = std::numeric_limits<float>::infinity();
    for (Collider* c : colliders) {
        if (c == _givenUp.Get()) continue;
        const float score = AnchorScore(*c, robot, section);
        if (score >= 0.0f && score < bestScore && InViewReach(eye, AimPoint(*c)) &&
            (_edgesWillDo ? SeenAimPoint(*camera, *c).has_value() : SeenAt(*camera, *c, AimPoint(*c)))) {
            best = c;
            bestScore = score;
        }
    }
    return best;
}

// With nothing else in reach, another robot: the two pull each other down, off their way to
// the player.
Collider* Autoplayer::ChooseOtherRobot(const LevelSection& section) const {
    const Collider* first = _firstHit.Get();
    const DamagableCharacter* tied = first ? LiveCharacterOf(*first) : nullptr;
    const Camera* camera = Camera::Main();
    const Vector3 eye = camera->GetTransform().GetPosition();
    std::vector<BoneComponent*> bones;
    for (const Ref<Enemy>& enemy : section.Enemies()) {
        const DamagableCharacter* robot = LiveRobot(enemy);
        if (!robot || robot == tied) continue;
        bones.clear();
        robot->GetGameObject().GetComponentsInChildren(bones);
        for (const BoneComponent* bone : bones) {
            Collider* c = bone->GetGameObject().GetComponent<Collider>();
            if (!c || c == _givenUp.Get() || BonePreference(bone->Bone().boneType()) > kTrunk || !LiveCharacterOf(*c)) continue;
            if (InViewReach(eye, c->GetBounds().Center()) && FirstSeen(*camera, c->GetBounds().Center()) == c) return c;
        }
    }
    return nullptr;
}

Collider* Autoplayer::ChooseTarget(const LevelSection& section) {
    if (!_halfTied) return ChooseBone(section);
    const Collider* first = _firstHit.Get();
    if (!first) return nullptr;
    Collider* anchor = ChooseAnchor(section, first->GetBounds().Center());
    return anchor ? anchor : ChooseOtherRobot(section);
}

bool Autoplayer::Serves(const Collider& collider, const LevelSection& section) const {
    const Collider* target = _target.Get();
    if (!_halfTied) {
        // The trunk of the chosen robot; any bone of a robot about to strike.
        const DamagableCharacter* robot = LiveCharacterOf(collider);
        if (!robot) return false;
        const DamagableCharacter* wanted = target ? LiveCharacterOf(*target) : nullptr;
        const BoneComponent* bone = collider.GetGameObject().GetComponent<BoneComponent>();
        if (robot == wanted && BonePreference(bone->Bone().boneType()) <= kTrunk) return true;
        return &collider == target || Striking(*robot);
    }
    const Collider* first = _firstHit.Get();
    if (!first) return false;
    if (const DamagableCharacter* other = target ? LiveCharacterOf(*target) : nullptr)
        return LiveCharacterOf(collider) == other;
    const Vector3 robot = first->GetBounds().Center();
    const float score = AnchorScore(collider, robot, section);
    if (score < 0.0f) return false;
    // Crossing a worse anchor on the way to the chosen one is no reason to stop.
    const float wanted = target ? AnchorScore(*target, robot, section) : -1.0f;
    return wanted < 0.0f || score <= wanted + 1.0f;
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

// Where to put the finger down for a drag onto `target`: on the far side of the middle from the
// target's image, so that the whole drag fits on the screen, and below the top, where a start
// screen's button may still be fading out.
Vector2 Autoplayer::PressPoint(const Camera& camera, const Collider& target) {
    const Vector2 centre = ScreenCentre();
    return glm::clamp(centre - ScreenError(camera, AimPoint(target)) * kPressLead, centre * Vector2(0.2f, 0.6f), centre * Vector2(1.8f, 1.7f));
}

void Autoplayer::Shoot(Collider* hit) {
    Release();
    _phase = Phase::Resting;
    _givenUp = nullptr;
    _edgesWillDo = false;
    if (!hit) {
        _timer = kBetweenShots;
        return;
    }
    if (_halfTied) {
        Remember(_firstHit ? LiveCharacterOf(*_firstHit) : nullptr);
        _firstHit = nullptr;
    } else {
        _firstHit = hit;
    }
    _halfTied = !_halfTied;
    _timer = _halfTied ? kBetweenShots : kAfterRope;
}

void Autoplayer::Step(Scene* level) {
    if (!level) return;
    // A hand is not slowed by slow motion.
    const float dt = Time::UnscaledDeltaTime();
    _timer -= dt;
    // A level waits for a tap on its start screen; idle or not, the player taps to play.
    LevelSection* section = LevelSection::ActiveSection();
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
    if (_idle || !section) return;
    // A transition to the next section takes the half-tied rope away.
    if (section != _section.Get()) {
        _section = section;
        _halfTied = false;
        _firstHit = nullptr;
    }
    const Camera* camera = Camera::Main();
    if (!camera) return;
    if (_phase == Phase::Resting) {
        if (_timer > 0.0f) return;
        // The pointer reached its spot last frame: press there now, as a hand does.
        if (_pressDue) {
            _pressDue = false;
            if (!_target) return;
            InputSystem::FeedMouseButton(0, true, _pointer);
            ++_presses;
            _phase = Phase::Aiming;
            _timer = kAimSeconds;
            return;
        }
        // The rest runs on below zero while nothing is in sight.
        _edgesWillDo = _timer <= -kStuckSeconds;
        Collider* target = ChooseTarget(*section);
        if (!target) return;
        _target = target;
        _pointer = PressPoint(*camera, *target);
        InputSystem::FeedMouseMove(_pointer);
        _pressDue = true;
        return;
    }
    // The gun fires through the centre of the view when the pointer goes up: let go as soon as
    // the centre rests on something this shot wants.
    RaycastHit hit;
    const bool hitSomething = Physics::SphereCast(camera->ViewportPointToRay(Vector3(0.5f, 0.5f, 0.0f)), kShotRadius, hit,
                                                  kShotRange, Physics::kDefaultRaycastLayers,
                                                  QueryTriggerInteraction::Ignore) && hit.collider;
    if (hitSomething && Serves(*hit.collider, *section)) {
        Shoot(hit.collider);
        return;
    }
    if (_timer <= 0.0f || !_target) {
        // Aimed at nothing, letting go costs nothing.
        if (!hitSomething) {
            Shoot(nullptr);
            return;
        }
        // Never tie a rope to what serves no purpose: try another target and keep dragging.
        _givenUp = _target;
        _edgesWillDo = true;
        if (Collider* other = ChooseTarget(*section)) _target = other;
        _timer = kAimSeconds;
    }
    Collider* target = _target.Get();
    if (!target) return;
    // Drag toward the target's image on the screen: the view turns with the drag. A robot's
    // bone is aimed at its middle.
    const Vector3 at = _halfTied && _edgesWillDo ? SeenAimPoint(*camera, *target).value_or(AimPoint(*target)) : AimPoint(*target);
    const Vector2 error = ScreenError(*camera, at);
    const float frames = dt * 60.0f;
    const Vector2 step = glm::clamp(error * DragShare(frames), Vector2(-kMaxDragPixels * frames), Vector2(kMaxDragPixels * frames));
    _pointer = glm::clamp(_pointer + step, Vector2(0.0f), ScreenCentre() * 2.0f);
    InputSystem::FeedMouseMove(_pointer);
}

}  // namespace tether
