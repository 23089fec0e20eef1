/*
 * Carries the player along a smooth path, then turns it toward the end point's facing.
 * CreatePathFromTransition collects world points and events from the implementation, has
 * CreatePath lay a curve through the points, and turns each event's position into a path time.
 * Transition advances a distance every frame and lets PlaceAt set the pose and report the time to
 * the path's events. Frames pass and listeners run in the middle of the routine, so it checks
 * afterwards that what it uses still lives.
 */
#include "game/level/SectionTransition.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "engine/paths/BezierPath.h"
#include "engine/reflect/Serializer.h"
#include "game/level/LevelSection.h"
#include "game/level/TwoPointTransition.h"
#include "game/roles/ILevelPlayer.h"

namespace tether {
namespace {

constexpr float kMaxAngleError = 0.3f;
constexpr float kMinVertexSpacing = 0.0f;
// The final turn toward the end point's facing takes this long.
constexpr float kTurnSeconds = 0.5f;

// At path time `time`: on the path, facing its direction of travel turned about world y only.
void PlaceAt(Transform& target, TransitionPath& path, float time) {
    const VertexPath& vertices = path.Path();
    const Vector3 direction = vertices.GetDirectionAtTime(time);
    const Vector3 flat(direction.x, 0.0f, direction.z);
    if (glm::dot(flat, flat) > 1e-12f)
        target.SetPositionAndRotation(vertices.GetPointAtTime(time), LookRotation(glm::normalize(flat)));
    else  // straight up or down: keep the heading
        target.SetPosition(vertices.GetPointAtTime(time));
    // Events follow the move, so a listener finds the target already at this time's place.
    path.UpdateEvents(time);
}

}  // namespace

TETHER_REGISTER(SectionTransition) {
    type.Field("transition", &SectionTransition::_transition);
    type.Field("connectedSection", &SectionTransition::_connectedSection);
    type.Field("speedOverPath", &SectionTransition::_speedOverPath);
}

// A new component starts with a two-point travel, so an implementation is present before another
// is set.
SectionTransition::SectionTransition() : _transition(std::make_unique<TwoPointTransition>()) {}
SectionTransition::~SectionTransition() = default;

bool SectionTransition::Valid() const { return _transition && _transition->Valid(); }

Bounds SectionTransition::GetBounds() const {
    return _transition ? _transition->GetBounds() : Bounds(GetTransform().GetPosition(), Vector3(0.0f));
}

VertexPath SectionTransition::CreatePath(std::span<const Vector3> points) const {
    const Transform& space = GetTransform();
    // VertexPath is given this object's transform as its space, so the world points are first
    // brought into that frame.
    std::vector<Vector3> local(points.size());
    std::transform(points.begin(), points.end(), local.begin(),
                   [&](const Vector3& p) { return space.InverseTransformPoint(p); });
    return VertexPath(BezierPath(local, false, BezierPath::Controls::Automatic), &space, kMaxAngleError,
                      kMinVertexSpacing);
}

std::unique_ptr<TransitionPath> SectionTransition::CreatePathFromTransition(const Transform& target) const {
    std::vector<Vector3> points;
    std::vector<PositionEventDefinition> positionEvents;
    if (_transition) _transition->FillPathData(*this, target, points, positionEvents);
    VertexPath path = CreatePath(points);
    std::vector<TimeEventDefinition> events;
    events.reserve(positionEvents.size());
    // The position need not lie on the curve: the event gets the time at which the path comes
    // closest to it, which is why the path is built first.
    for (const PositionEventDefinition& e : positionEvents)
        events.push_back({path.GetClosestTimeOnPath(e.WorldPosition), e.Type});
    return std::make_unique<TransitionPath>(std::move(path), std::move(events));
}

Routine SectionTransition::Transition(ILevelPlayer* player) {
    if (!player || !Valid()) co_return;
    // What the travel must not outlive: this transition and its implementation, the player and
    // the transform it carries.
    const Ref<SectionTransition> self(this);
    // The player is watched through its Component side. One that is not a Component leaves this
    // empty, and the travel ends at the first check.
    const Ref<Component> playerLife(dynamic_cast<Component*>(player));
    const Ref<Transform> target(&player->PlayerTransform());
    // The order matters: _transition is a member and may be read only once self has shown that
    // this object lives.
    const auto alive = [&] { return self && _transition && playerLife && target; };

    const std::unique_ptr<TransitionPath> path = CreatePathFromTransition(*target);
    player->OnTransitionStarted(*path);
    if (!alive()) co_return;
    const float length = path->Path().Length();
    float distance = 0.0f;
    while (distance <= length) {
        // At distance 2.5 on a path of length 10 the time is 0.25. A path of no length gives 0
        // instead of a division by zero.
        const float time = length > 0.0f ? std::clamp(distance / length, 0.0f, 1.0f) : 0.0f;
        // Advanced before PlaceAt, whose listeners may destroy this transition: from there on no
        // member is read until alive() has answered.
        distance += _speedOverPath.Evaluate(time) * _transition->Speed() * Time::DeltaTime();
        PlaceAt(*target, *path, time);
        co_await WaitNextFrame{};
        if (!alive()) co_return;
    }

    // The last step of the loop usually lands short of the end, say at 9.9 of 10, so the end is
    // placed explicitly and its events are passed too.
    PlaceAt(*target, *path, 1.0f);
    if (!alive()) co_return;  // a listener of the last events may have ended the level
    const Quaternion from = target->GetRotation();
    for (float turned = 0.0f; turned < kTurnSeconds; turned += Time::DeltaTime()) {
        // The end point may go with its scene before the transition does.
        const Transform* end = _transition->EndPoint();
        if (!end) co_return;
        target->SetRotation(Slerp(from, end->GetRotation(), std::clamp(turned / kTurnSeconds, 0.0f, 1.0f)));
        co_await WaitNextFrame{};
        if (!alive()) co_return;
    }
}

}  // namespace tether
