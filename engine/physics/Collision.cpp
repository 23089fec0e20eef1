/*
 * Resolves the other side's transform and game object; the object stays the collider's own even
 * when a body supplies the transform.
 */
#include "engine/physics/Collision.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace tether {

Transform& Collision::GetTransform() const { return _rigidbody ? _rigidbody->GetTransform() : _collider->GetTransform(); }

GameObject& Collision::GetGameObject() const { return _collider->GetGameObject(); }

}  // namespace tether
