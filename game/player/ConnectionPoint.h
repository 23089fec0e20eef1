#pragma once
// Where a rope end attaches: a point fixed in the local space of a rigid body (dynamic) or of a
// transform (static), the surface normal there, and the agent that owns it.
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "game/roles/IRopeAgent.h"

namespace tether {

class GameObject;
class Rigidbody;
class Transform;
struct RaycastHit;

class ConnectionPoint {
public:
    ConnectionPoint() = default;

    // A point fixed to `parent` (world space when null); agent and character from `parent` up.
    static ConnectionPoint Static(Transform* parent, const Vector3& worldPosition, const Vector3& normal);
    // A point fixed to `rigidbody`; agent and character from the body's transform up.
    static ConnectionPoint Dynamic(Rigidbody& rigidbody, const Vector3& worldPosition, const Vector3& normal);
    // Dynamic on the hit's body when its collider has one, static on the hit transform otherwise.
    static ConnectionPoint FromHit(const RaycastHit& hit);
    // At the object's body when it has one, otherwise static at the object; normal world up.
    static ConnectionPoint FromSceneObject(GameObject& object);

    // The nearest provider on `target` or above it, or null; `character` is set only for bones.
    static IRopeAgent* GetRopeAgent(Transform* target, Ref<Character>& character);

    const Vector3& localPoint() const { return _localPoint; }
    // Null also once an agent that is a scene component has been destroyed.
    IRopeAgent* agent() const;
    const Ref<Character>& character() const { return _character; }
    bool isDynamic() const { return _isDynamic; }
    Rigidbody* rigidbody() const { return _rigidbody.Get(); }
    const Vector3& normal() const { return _normal; }
    Transform* parent() const { return _parent.Get(); }

    // The point in world space now, following its body or parent. Once that is destroyed, the
    // point stays where it was made.
    Vector3 worldPoint() const;

private:
    static ConnectionPoint Build(Transform* target, Rigidbody* rigidbody, Transform* parent, const Vector3& worldPosition,
                                 const Vector3& normal);

    Vector3 _localPoint{0.0f};
    IRopeAgent* _agent = nullptr;
    Ref<Object> _agentObject;  // set when the agent is an engine object, to notice its destruction
    bool _agentIsObject = false;
    Ref<Character> _character;
    bool _isDynamic = false;
    Ref<Rigidbody> _rigidbody;
    Vector3 _normal{0.0f, 1.0f, 0.0f};
    Ref<Transform> _parent;
    bool _hasParent = false;
    Vector3 _madeAt{0.0f};
};

}  // namespace tether
