/*
 * Builds rope attachment points and resolves them back to world space. The factories all end in
 * Build, which looks up the owning agent and stores the point relative to its body or parent;
 * worldPoint converts it back on each call, so the result follows whatever it is fixed to.
 */
#include "game/player/ConnectionPoint.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace tether {

ConnectionPoint ConnectionPoint::Static(Transform* parent, const Vector3& worldPosition, const Vector3& normal) {
    return Build(parent, nullptr, parent, worldPosition, normal);
}

ConnectionPoint ConnectionPoint::Dynamic(Rigidbody& rigidbody, const Vector3& worldPosition, const Vector3& normal) {
    return Build(&rigidbody.GetTransform(), &rigidbody, nullptr, worldPosition, normal);
}

ConnectionPoint ConnectionPoint::FromHit(const RaycastHit& hit) {
    if (hit.rigidbody) return Dynamic(*hit.rigidbody, hit.point, hit.normal);
    return Static(hit.transform, hit.point, hit.normal);
}

ConnectionPoint ConnectionPoint::FromSceneObject(GameObject& object) {
    if (auto* body = object.GetComponent<Rigidbody>()) return Dynamic(*body, body->GetPosition(), kVector3Up);
    Transform& t = object.GetTransform();
    return Static(&t, t.GetPosition(), kVector3Up);
}

IRopeAgent* ConnectionPoint::GetRopeAgent(Transform* target, Ref<Character>& character) {
    // Cleared first, so an early return cannot leave the caller with a character from a previous
    // lookup.
    character = nullptr;
    if (!target) return nullptr;
    auto* provider = target->GetGameObject().GetComponentInParent<IRopeAgentProvider>(true);
    if (!provider) return nullptr;
    character = provider->GetRopeCharacter();
    return provider->GetRopetAgent();
}

ConnectionPoint ConnectionPoint::Build(Transform* target, Rigidbody* rigidbody, Transform* parent,
                                       const Vector3& worldPosition, const Vector3& normal) {
    ConnectionPoint p;
    p._agent = GetRopeAgent(target, p._character);
    p._agentObject = dynamic_cast<Object*>(p._agent);
    // A null reference alone could mean a destroyed agent or one that never was an engine object.
    // The flag lets agent() return null for the first and the plain pointer for the second.
    p._agentIsObject = p._agentObject.Get() != nullptr;
    p._rigidbody = rigidbody;
    p._isDynamic = rigidbody != nullptr;
    p._parent = parent;
    p._hasParent = parent != nullptr;
    p._normal = normal;
    p._madeAt = worldPosition;
    const Transform* space = rigidbody ? &rigidbody->GetTransform() : parent;
    // For an unrotated, unscaled body at (10,0,0), a hit at (11,2,0) is stored as (1,2,0); once
    // the body is at (20,0,0), worldPoint gives (21,2,0).
    p._localPoint = space ? space->InverseTransformPoint(worldPosition) : worldPosition;
    return p;
}

IRopeAgent* ConnectionPoint::agent() const {
    if (_agentIsObject && !_agentObject) return nullptr;
    return _agent;
}

Vector3 ConnectionPoint::worldPoint() const {
    if (_isDynamic) {
        if (Rigidbody* body = _rigidbody.Get()) return body->GetTransform().TransformPoint(_localPoint);
        return _madeAt;
    }
    // Having no parent from the start differs from having lost one: here the stored point is
    // already in world space.
    if (!_hasParent) return _localPoint;
    if (Transform* parent = _parent.Get()) return parent->TransformPoint(_localPoint);
    return _madeAt;
}

}  // namespace tether
