/*
 * Keeps a joint's Bullet constraints in step with its settings and the bodies it links. Setters
 * release what is built and mark the joint dirty, or update it in place when no rebuild is needed.
 * Build captures the rest pose if required, converts it to centre-of-mass frames, gets constraints
 * from the subclass and adds them to the world; Release undoes this. ReadReaction compares the
 * solver's feedback with the break limits, and Break takes the joint out for good.
 */
#include "engine/physics/Joint.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsAccess.h"
#include "engine/physics/PhysicsWorld.h"

#include "engine/reflect/Serializer.h"

namespace tether {

using bullet::FromBt;
using bullet::ToBt;

Joint::Joint() = default;

// The bodies hold raw pointers to this joint in their lists, so it must be taken off them before
// it goes away.
Joint::~Joint() {
    if (_link.registered)
        if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveJoint(*this);
    DetachBodies();
}

void Joint::Awake() {
    // A joint needs a body of its own to act on.
    if (!GetGameObject().GetComponent<Rigidbody>()) GetGameObject().AddComponent<Rigidbody>();
}

void Joint::OnEnable() {
    // A broken joint stays out of the world even if its component is enabled again.
    if (_broken) return;
    if (PhysicsWorld* world = PhysicsWorld::Get()) world->AddJoint(*this);
}

void Joint::OnDisable() {
    if (!_link.registered) return;
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveJoint(*this);
}

// ---- settings -----------------------------------------------------------------------------

void Joint::SetConnectedBody(Rigidbody* body) {
    if (_connectedBody.Get() == body) return;
    if (body == GetGameObject().GetComponent<Rigidbody>()) {
        Log::Error("A joint cannot connect its body to itself", this);
        return;
    }
    _connectedBody = body;
    // With the flag cleared, the next Build captures the rest pose afresh, from where the bodies
    // are at that time.
    _configured = false;
    MarkDirty();
}

void Joint::SetAnchor(const Vector3& anchor) {
    if (_anchor == anchor) return;
    _anchor = anchor;
    _configured = false;
    MarkDirty();
}

void Joint::SetConnectedAnchor(const Vector3& anchor) {
    if (_connectedAnchor == anchor) return;
    _connectedAnchor = anchor;
    // In automatic mode the stored value does not affect the built joint, and the next capture
    // overwrites it, so nothing is rebuilt.
    if (!_autoConfigureConnectedAnchor) {
        _configured = false;
        MarkDirty();
    }
}

void Joint::SetAutoConfigureConnectedAnchor(bool on) {
    if (_autoConfigureConnectedAnchor == on) return;
    _autoConfigureConnectedAnchor = on;
    _configured = false;
    MarkDirty();
}

void Joint::SetBreakForce(float force) {
    // NaN is refused because every comparison with it is false, which would make the limit
    // impossible to exceed.
    if (std::isnan(force) || force == _breakForce) return;  // rewritten every step by some callers
    _breakForce = force;
    MarkSettingsChanged();
}

void Joint::SetBreakTorque(float torque) {
    if (std::isnan(torque) || torque == _breakTorque) return;
    _breakTorque = torque;
    MarkSettingsChanged();
}

void Joint::SetEnableCollision(bool enable) {
    if (_enableCollision == enable) return;
    _enableCollision = enable;
    MarkDirty();
}

// One finite limit is enough; with both infinite the joint needs no feedback.
bool Joint::Breakable() const { return std::isfinite(_breakForce) || std::isfinite(_breakTorque); }

void Joint::MarkDirty() {
    if (!_constraints.empty()) Release();
    // Release sets this too, but it is skipped when nothing is built, and the joint must be marked
    // in that case as well.
    _link.dirty = true;
}

void Joint::Recapture() {
    _configured = false;
    MarkDirty();
}

void Joint::MarkSettingsChanged() {
    // Nothing is lost by returning here: Build calls this method again once the constraints exist.
    if (_constraints.empty()) return;
    // Feedback only where a break can happen: it costs a little in every solver pass.
    if (Breakable() && !_feedback) {
        _feedback = std::make_unique<btJointFeedback>();
        _constraints.front()->setJointFeedback(_feedback.get());
        _constraints.front()->enableFeedback(true);
    } else if (!Breakable() && _feedback) {
        // The constraint holds only a raw pointer to the feedback, so it is cleared before the
        // feedback is freed.
        _constraints.front()->enableFeedback(false);
        _constraints.front()->setJointFeedback(nullptr);
        _feedback.reset();
        _currentForce = _currentTorque = Vector3(0.0f);
    }
    // The joint takes the highest count of either body: with 6 and 1 on one and 10 and 1 on the
    // other, it gets 10. Passing -1 leaves the choice to the solver's own setting.
    int iterations = 0;
    for (Rigidbody* b : {_ownBody, _otherBody})
        if (b) iterations = std::max({iterations, b->GetSolverIterations(), b->GetSolverVelocityIterations()});
    for (auto& c : _constraints) c->setOverrideNumSolverIterations(iterations > 0 ? iterations : -1);
    ApplySettings();
    WakeBodies();
}

void Joint::WakeBodies() {
    if (_ownBody) _ownBody->WakeUp();
    if (_otherBody) _otherBody->WakeUp();
}

// ---- building -----------------------------------------------------------------------------

void Joint::Attach(Rigidbody* body) {
    if (body) RigidbodyAccess::Link(*body).joints.push_back(this);
}

void Joint::DetachBodies() {
    for (Rigidbody* b : {_ownBody, _otherBody})
        if (b) std::erase(RigidbodyAccess::Link(*b).joints, this);
    _ownBody = _otherBody = nullptr;
}

// Each early false leaves the dirty flag as it was, so the build can be tried again later.
bool Joint::Build(PhysicsWorld& world) {
    Rigidbody* own = GetGameObject().GetComponent<Rigidbody>();
    if (!own || !RigidbodyAccess::Link(*own).body) return false;
    Rigidbody* other = _connectedBody.Get();
    // A nonzero index with no object behind it tells a body that has been destroyed from one that
    // was not set.
    if (!other && _connectedBody.Id().index != 0) {
        // The connected body is gone: hold on to the world where the joint is now.
        _connectedBody.Reset();
        _configured = false;
    }
    if (other && !RigidbodyAccess::Link(*other).body) return false;  // waits until the connected body simulates
    // SetConnectedBody refuses this, but connectedBody is also a registered field, which does not
    // go through the setter.
    if (other == own) return false;

    const Transform& ta = own->GetTransform();
    const Quaternion qa = ta.GetRotation();
    const Quaternion qb = other ? other->GetTransform().GetRotation() : kQuaternionIdentity;
    if (!_configured) {
        // Capture the rest pose: the joint is at rest where it is now.
        const Vector3 anchorWorld = ta.TransformPoint(_anchor);
        if (_autoConfigureConnectedAnchor)
            _connectedAnchor = other ? other->GetTransform().InverseTransformPoint(anchorWorld) : anchorWorld;
        // This is the own rotation seen from the connected side. Multiplying it by the local basis
        // gives the same joint axes in that side's frame, so both frames coincide at rest.
        _initialRelative = glm::inverse(qb) * qa;
        _localBasis = glm::normalize(LocalBasis());
        _basisInB = _initialRelative * _localBasis;
        _configured = true;
    }

    const RigidbodyLink& a = RigidbodyAccess::Link(*own);
    Frames f;
    f.bodyA = a.body.get();
    // Bullet's fixed body stands for the world, which is why the connected anchor is used below in
    // world space, without scale or centre-of-mass correction.
    f.bodyB = other ? RigidbodyAccess::Link(*other).body.get() : &btTypedConstraint::getFixedBody();
    const Vector3 anchorA = _anchor * ta.GetLossyScale();
    // Bullet measures pivots from the centre of mass. With anchor (1,0,0), scale 2, centre of mass
    // at (0.5,0,0) and no rotation, the pivot is (1.5,0,0).
    f.pivotA = glm::inverse(a.comRotation) * (anchorA - a.comPosition);
    f.basisA = glm::inverse(a.comRotation) * _localBasis;
    if (other) {
        const RigidbodyLink& b = RigidbodyAccess::Link(*other);
        const Vector3 anchorB = _connectedAnchor * other->GetTransform().GetLossyScale();
        f.pivotB = glm::inverse(b.comRotation) * (anchorB - b.comPosition);
        f.basisB = glm::inverse(b.comRotation) * _basisInB;
    } else {
        f.pivotB = _connectedAnchor;
        f.basisB = _basisInB;
    }
    _comRotA = a.comRotation;
    _comRotB = other ? RigidbodyAccess::Link(*other).comRotation : kQuaternionIdentity;

    CreateConstraints(f, _constraints);
    if (_constraints.empty()) return false;
    // DetachBodies finds the lists to clean through these two pointers, so they are set along with
    // the attachments.
    _ownBody = own;
    _otherBody = other;
    Attach(own);
    Attach(other);
    for (auto& c : _constraints) world.Bullet().addConstraint(c.get(), !_enableCollision);
    // Old feedback must go first: MarkSettingsChanged attaches feedback only when there is none,
    // and would otherwise leave the new constraint without it.
    _feedback.reset();
    MarkSettingsChanged();
    _link.dirty = false;
    return true;
}

// Constraints leave the Bullet world before they are destroyed, since that world keeps raw
// pointers to them.
void Joint::Release() {
    if (PhysicsWorld* world = PhysicsWorld::Find())
        for (auto& c : _constraints) world->Bullet().removeConstraint(c.get());
    _constraints.clear();
    _feedback.reset();
    DetachBodies();
    _link.dirty = true;
}

std::optional<float> Joint::ReadReaction() {
    if (!_feedback || _constraints.empty()) return std::nullopt;
    const btTypedConstraint& c = *_constraints.front();
    const btVector3 comA = c.getRigidBodyA().getCenterOfMassPosition();
    // The torque about the joint's anchor, not about the body's centre of mass.
    const btVector3 pivotWorld = _ownBody && RigidbodyAccess::Link(*_ownBody).body ? ToBt(GetTransform().TransformPoint(_anchor)) : comA;
    // Moving the torque to the anchor removes the part caused by the force's lever arm. With arm
    // (2,0,0) and force (0,10,0), a torque of (0,0,20) at the centre of mass becomes zero at the
    // anchor.
    const btVector3 arm = pivotWorld - comA;
    _currentForce = FromBt(_feedback->m_appliedForceBodyA);
    _currentTorque = FromBt(_feedback->m_appliedTorqueBodyA - arm.cross(_feedback->m_appliedForceBodyA));
    const float force = glm::length(_currentForce);
    const float torque = glm::length(_currentTorque);
    // Force is tested before torque, so it is the value reported when both exceed their limits. A
    // value equal to the limit does not break the joint.
    if (force > _breakForce) return force;
    if (torque > _breakTorque) return torque;
    return std::nullopt;
}

void Joint::Break() {
    _broken = true;
    Release();
    // Release has just marked the joint dirty; clearing the flag afterwards keeps it from asking
    // for a rebuild.
    _link.dirty = false;
}

TETHER_REGISTER(Joint) {
    type.Field("connectedBody", &Joint::_connectedBody);
    type.Field("anchor", &Joint::_anchor);
    type.Field("connectedAnchor", &Joint::_connectedAnchor);
    type.Field("autoConfigureConnectedAnchor", &Joint::_autoConfigureConnectedAnchor);
    type.Field("breakForce", &Joint::_breakForce);
    type.Field("breakTorque", &Joint::_breakTorque);
    type.Field("enableCollision", &Joint::_enableCollision);
}

}  // namespace tether
