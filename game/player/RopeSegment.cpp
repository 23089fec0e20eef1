/*
 * Ties one link of a rope to other bodies by spring joints. Both member ways of connecting end in
 * the static Connect, which configures a joint and then switches it on; Disconnect releases the
 * body before switching it off.
 */
#include "game/player/RopeSegment.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(RopeSegment) {
    type.Field("rigidbody", &RopeSegment::_rigidbody);
    type.Field("joint", &RopeSegment::_joint);
}

void RopeSegment::Connect(Rigidbody* rb, const Vector3& localAnchor) {
    if (SpringJoint* joint = _joint.Get()) Connect(*joint, rb, localAnchor);
}

void RopeSegment::ConnectToLastJoint(Rigidbody* rb, const Vector3& localAnchor) {
    AddLastJoint();
    Connect(*_lastJoint, rb, localAnchor);
}

void RopeSegment::AddLastJoint() {
    // A second call keeps the joint already made, so ConnectToLastJoint can run again just to
    // change body or anchor.
    if (!_lastJoint) _lastJoint = &GetGameObject().AddComponent<SpringJoint>();
}

void RopeSegment::Connect(SpringJoint& joint, Rigidbody* rigidbody, const Vector3& anchor) {
    // Goes first so that setting the anchor and body does not recompute the connected anchor.
    joint.SetAutoConfigureConnectedAnchor(false);
    joint.SetAnchor(anchor);
    joint.SetConnectedBody(rigidbody);
    joint.SetEnabled(true);
}

void RopeSegment::Disconnect(SpringJoint& joint) {
    joint.SetConnectedBody(nullptr);
    joint.SetEnabled(false);
}

void RopeSegment::SetParts(Rigidbody* rigidbody, SpringJoint* joint) {
    _rigidbody = rigidbody;
    _joint = joint;
}

}  // namespace tether
