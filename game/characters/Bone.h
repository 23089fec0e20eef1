#pragma once
// One bone of a rig as the rig saw it when it was built: its object, what it collides with, its
// joint and body (either may be missing), and its local rotation at that moment.
#include <vector>

#include "engine/animation/HumanBone.h"
#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/math/Math.h"

namespace tether {

class Collider;
class ConfigurableJoint;
class Rigidbody;
class Transform;

class Bone {
public:
    Bone() = default;
    // Takes the colliders on the transform's own object.
    Bone(Transform& transform, HumanBone type);
    Bone(Transform& transform, HumanBone type, std::vector<Ref<Collider>> colliders);

    // A box of zero size at the bone's position, grown to take in every collider's world box.
    Bounds GetBounds() const;
    // The same bone with the active colliders of its whole subtree.
    Bone WithChildColliders() const;

    Transform* transform() const { return _transform.Get(); }
    HumanBone boneType() const { return _boneType; }
    const std::vector<Ref<Collider>>& colliders() const { return _colliders; }
    // Empty once the joint broke (the engine destroys a broken joint).
    ConfigurableJoint* joint() const { return _joint.Get(); }
    Rigidbody* rigidbody() const { return _rigidbody.Get(); }
    const Quaternion& initialRotation() const { return _initialRotation; }
    bool Exists() const { return _transform.Get() != nullptr; }

private:
    Ref<Transform> _transform;
    HumanBone _boneType = HumanBone::LastBone;
    std::vector<Ref<Collider>> _colliders;
    Ref<ConfigurableJoint> _joint;
    Ref<Rigidbody> _rigidbody;
    Quaternion _initialRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace tether
