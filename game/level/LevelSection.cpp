/*
 * Tracks which actors are inside a trigger volume and tells them when they enter, leave, or become
 * active or inactive. Awake builds the volume and gathers the enemies; the trigger callbacks then
 * maintain _currentActors, from which ActivateActors and DeactivateActors work. Section activation
 * is separate: Activate and Deactivate change the shared _activeSection and notify listeners, but
 * call no actor themselves.
 */
#include "game/level/LevelSection.h"

#include <algorithm>
#include <stdexcept>

#include "core/ExecutionOrder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Serializer.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/Enemy.h"
#include "game/roles/ILevelActor.h"
#include "game/roles/ISectionTransition.h"

namespace tether {

// A function-local static is built on the first call, so code that subscribes during static
// initialisation still finds a constructed list.
CallbackList<LevelSection&>& LevelSection::sSectionActivatedList() {
    static CallbackList<LevelSection&> list;
    return list;
}

CallbackList<LevelSection&>& LevelSection::sSectionDeactivatedList() {
    static CallbackList<LevelSection&> list;
    return list;
}

TETHER_ENGINE_RESET_CLASS(LevelSection) {
    LevelSection::sSectionActivatedList().Clear();
    LevelSection::sSectionDeactivatedList().Clear();
}

void LevelSection::Awake() {
    _currentActors.clear();
    GameObject& object = GetGameObject();
    // The section needs a body for its volume to report triggers, and the volume itself.
    Rigidbody* body = object.GetComponent<Rigidbody>();
    if (!body) body = &object.AddComponent<Rigidbody>();
    body->SetKinematic(true);
    body->SetUseGravity(false);
    BoxCollider* box = object.GetComponent<BoxCollider>();
    if (!box) box = &object.AddComponent<BoxCollider>();
    box->SetTrigger(true);
    _collider = box;

    std::vector<Enemy*> found;
    object.GetComponentsInChildren(found);
    _enemies.clear();
    for (Enemy* enemy : found)
        if (std::find(_enemies.begin(), _enemies.end(), enemy) == _enemies.end()) _enemies.emplace_back(enemy);
}

std::vector<ILevelActor*> LevelSection::CurrentActors() const {
    std::vector<ILevelActor*> actors;
    for (const ActorEntry& e : _currentActors)
        if (e.component) actors.push_back(e.actor);
    return actors;
}

ISectionTransition* LevelSection::Transition() {
    // Looked up on first use, and again for as long as nothing valid is held. The first transition
    // found is kept as a component reference, which turns empty if it is destroyed, and is cast
    // back to the interface on return.
    if (!_transition) {
        std::vector<ISectionTransition*> found;
        GetGameObject().GetComponents(found);
        if (!found.empty()) _transition = dynamic_cast<Component*>(found.front());
    }
    return dynamic_cast<ISectionTransition*>(_transition.Get());
}

Bounds LevelSection::GetBounds() const {
    const BoxCollider* box = _collider.Get();
    return box ? box->GetBounds() : Bounds(GetTransform().GetPosition(), Vector3(0.0f));
}

// Refuses while any section is active, this one included, so the current one must be deactivated
// first. _activeSection changes before the listeners run, so they see the new state.
void LevelSection::Activate() {
    if (ActiveSection()) return;
    _activeSection = this;
    _sectionActivated.Invoke(*this);
    sSectionActivatedList().Invoke(*this);
}

void LevelSection::Deactivate() {
    if (!Active()) return;
    _activeSection.Reset();
    _sectionDeactivated.Invoke(*this);
    sSectionDeactivatedList().Invoke(*this);
}

void LevelSection::ActivateActors() {
    // Set before the callbacks: an actor that enters during the loop is not in the copy, and
    // OnTriggerEnter activates it because of this flag.
    _actorsActive = true;
    ForgetDestroyedActors();
    // A copy: an actor may leave or enter the volume from inside its callback.
    for (ILevelActor* actor : CurrentActors()) actor->OnActorActivated();
}

void LevelSection::DeactivateActors() {
    _actorsActive = false;
    ForgetDestroyedActors();
    for (ILevelActor* actor : CurrentActors()) actor->OnActorDeactivated();
}

void LevelSection::SetTransformToStartPoint(Transform& t) const {
    const Transform* stand = _playerStandPoint.Get();
    if (!stand) return;
    t.SetPosition(stand->GetPosition());
    t.SetRotation(stand->GetRotation());
}

// Fills a shared scratch list that the next call overwrites, so the result must not be kept.
// Disabled components are left out; an actor that is no component passes the filter.
std::vector<ILevelActor*>& LevelSection::QueryActors(Collider& other) {
    _actorsScratch.clear();
    other.GetGameObject().GetComponentsInParent(_actorsScratch);
    std::erase_if(_actorsScratch, [](ILevelActor* actor) {
        const auto* component = dynamic_cast<const Component*>(actor);
        return component && !component->IsActiveAndEnabled();
    });
    return _actorsScratch;
}

// An entry whose component is gone does not count, since a new actor could occupy the same
// address.
bool LevelSection::HasActor(const ILevelActor& actor) const {
    return std::any_of(_currentActors.begin(), _currentActors.end(),
                       [&](const ActorEntry& e) { return e.actor == &actor && e.component; });
}

void LevelSection::ForgetDestroyedActors() {
    std::erase_if(_currentActors, [](const ActorEntry& e) { return !e.component; });
}

void LevelSection::OnTriggerEnter(Collider& other) {
    ForgetDestroyedActors();
    for (ILevelActor* actor : QueryActors(other)) {
        if (HasActor(*actor)) continue;
        _currentActors.push_back({actor, dynamic_cast<Component*>(actor)});
        actor->OnSectionEnter(*this);
        // Found after the activation (a level started in its load frame, before the first
        // physics step reported the volume's contents): it joins the active actors.
        if (_actorsActive) actor->OnActorActivated();
    }
}

void LevelSection::OnTriggerExit(Collider& other) {
    ForgetDestroyedActors();
    for (ILevelActor* actor : QueryActors(other)) {
        const auto it = std::find_if(_currentActors.begin(), _currentActors.end(),
                                     [&](const ActorEntry& e) { return e.actor == actor; });
        if (it == _currentActors.end()) continue;
        _currentActors.erase(it);
        actor->OnSectionExit(*this);
    }
}

void LevelSection::AdjustCollider(BoundsDetectionMode mode) {
    if (mode != BoundsDetectionMode::Colliders && mode != BoundsDetectionMode::Renderers)
        throw std::out_of_range("mode");
    Transform& t = GetTransform();
    const Quaternion rotation = t.GetRotation();
    // World bounds are axis-aligned, so the section is turned to identity while they are gathered;
    // otherwise a rotated section would get an oversized box. The rotation is put back last, after
    // the centre has been converted.
    t.SetRotation(kQuaternionIdentity);
    GameObject& object = GetGameObject();
    object.SetActive(false);
    object.SetActive(true);

    std::vector<Bounds> gathered;
    if (mode == BoundsDetectionMode::Colliders) {
        std::vector<Collider*> colliders;
        object.GetComponentsInChildren(colliders);
        // The section's own box is left out, or the result could never shrink below it.
        for (const Collider* c : colliders)
            if (c != _collider.Get()) gathered.push_back(c->GetBounds());
    } else {
        std::vector<MeshRenderer*> renderers;
        object.GetComponentsInChildren(renderers);
        for (const MeshRenderer* r : renderers)
            if (const Mesh* mesh = r->GetMesh())
                gathered.push_back(Bounds::FromMinMax(mesh->BoundsMin(), mesh->BoundsMax())
                                       .Transformed(r->GetTransform().GetLocalToWorldMatrix()));
    }
    // Starts as a point at the section's position, which the result therefore contains. For a
    // section at x = 10 and one collider from x = 12 to 14, the box runs from 10 to 14: a size of
    // 4 and a centre of 12, or 2 in local space at unit scale.
    Bounds box(t.GetPosition(), Vector3(0.0f));
    for (const Bounds& b : gathered) box.Encapsulate(b);

    if (BoxCollider* collider = _collider.Get()) {
        collider->SetSize(box.Size());
        collider->SetCenter(t.InverseTransformPoint(box.Center()));
    }
    t.SetRotation(rotation);
}

TETHER_REGISTER(LevelSection) {
    type.ExecutionOrder(ExecutionOrder::LevelSection)
        .Field("startSection", &LevelSection::_startSection)
        .Field("playerStandPoint", &LevelSection::_playerStandPoint);
}

}  // namespace tether
