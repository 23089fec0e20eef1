/*
 * Captures a transform's colliders, joint, rigidbody and local rotation when a Bone is
 * constructed. Components added later are not picked up, and a Bone built in a moved pose records
 * that pose as its initial rotation.
 */
#include "game/characters/Bone.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"

namespace tether {
namespace {

std::vector<Ref<Collider>> CollidersOf(const GameObject& object, bool subtree) {
    std::vector<Collider*> found;
    if (subtree)
        object.GetComponentsInChildren(found, false);
    else
        object.GetComponents(found);
    std::vector<Ref<Collider>> out;
    out.reserve(found.size());
    // Disabled colliders are dropped only in the subtree search; the object's own list keeps them.
    for (Collider* c : found)
        if (!subtree || c->IsActiveAndEnabled()) out.emplace_back(c);
    return out;
}

}  // namespace

Bone::Bone(Transform& transform, HumanBone type) : Bone(transform, type, CollidersOf(transform.GetGameObject(), false)) {}

Bone::Bone(Transform& transform, HumanBone type, std::vector<Ref<Collider>> colliders)
    : _transform(&transform),
      _boneType(type),
      _colliders(std::move(colliders)),
      _joint(transform.GetGameObject().GetComponent<ConfigurableJoint>()),
      _rigidbody(transform.GetGameObject().GetComponent<Rigidbody>()),
      _initialRotation(transform.GetLocalRotation()) {}

Bounds Bone::GetBounds() const {
    const Transform* t = _transform.Get();
    // Starts as a point at the bone, so without colliders the box has zero size. If the transform
    // is gone, it starts at the world origin.
    Bounds box(t ? t->GetPosition() : Vector3(0.0f), Vector3(0.0f));
    for (const Ref<Collider>& c : _colliders)
        if (const Collider* collider = c.Get()) box.Encapsulate(collider->GetBounds());
    return box;
}

// Only the collider list is gathered anew; the initial rotation stays the one recorded earlier.
Bone Bone::WithChildColliders() const {
    Bone copy = *this;
    if (const Transform* t = _transform.Get()) copy._colliders = CollidersOf(t->GetGameObject(), true);
    return copy;
}

}  // namespace tether
