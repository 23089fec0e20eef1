#pragma once
// One link of a rope's chain: a body and the spring joint toward the previous link (toward
// anchor A for the start segment). The last link gets a second joint toward anchor B.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace tether {

class Rigidbody;
class SpringJoint;

class RopeSegment : public Component {
    TETHER_TYPE(RopeSegment, Component)

public:
    Rigidbody* GetRigidbody() const { return _rigidbody.Get(); }
    SpringJoint* GetJoint() const { return _joint.Get(); }
    // Null until AddLastJoint.
    SpringJoint* GetLastJoint() const { return _lastJoint.Get(); }

    // Connects the joint toward the previous link (or anchor A) to `rb`.
    void Connect(Rigidbody* rb, const Vector3& localAnchor);
    // Connects the joint toward anchor B, adding it first if missing.
    void ConnectToLastJoint(Rigidbody* rb, const Vector3& localAnchor);
    // Adds the joint toward anchor B, with the engine's default settings, unless it exists.
    void AddLastJoint();

    // Sets `joint`'s own anchor (in the segment's space) and its body, with the connected
    // anchor left as authored, and switches the joint on.
    static void Connect(SpringJoint& joint, Rigidbody* rigidbody, const Vector3& anchor);
    // Lets go of the joint's body and switches the joint off: a joint without a body would hold
    // its segment to a point in the world.
    static void Disconnect(SpringJoint& joint);

    void SetParts(Rigidbody* rigidbody, SpringJoint* joint);

private:
    Ref<Rigidbody> _rigidbody;
    Ref<SpringJoint> _joint;
    Ref<SpringJoint> _lastJoint;
};

}  // namespace tether
