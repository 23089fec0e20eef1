#include "engine/physics/Joint.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include "engine/reflect/Serializer.h"

namespace tether {

using bullet::FromBt;
using bullet::ToBt;

Joint::Joint() = default;

Joint::~Joint() {
    if (_registered)
        if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveJoint(*this);
    DetachBodies();
}

void Joint::Awake() {
    // A joint needs a body of its own to act on.
    if (!GetGameObject().GetComponent<Rigidbody>()) GetGameObject().AddComponent<Rigidbody>();
}

void Joint::OnEnable() {
    if (_broken) return;
    if (PhysicsWorld* world = PhysicsWorld::Get()) world->AddJoint(*this);
}

void Joint::OnDisable() {
    if (!_registered) return;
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

bool Joint::Breakable() const { return std::isfinite(_breakForce) || std::isfinite(_breakTorque); }

void Joint::MarkDirty() {
    if (!_constraints.empty()) Release();
    _dirty = true;
}

void Joint::Recapture() {
    _configured = false;
    MarkDirty();
}

void Joint::MarkSettingsChanged() {
    if (_constraints.empty()) return;
    // Feedback only where a break can happen: it costs a little in every solver pass.
    if (Breakable() && !_feedback) {
        _feedback = std::make_unique<btJointFeedback>();
        _constraints.front()->setJointFeedback(_feedback.get());
        _constraints.front()->enableFeedback(true);
    } else if (!Breakable() && _feedback) {
        _constraints.front()->enableFeedback(false);
        _constraints.front()->setJointFeedback(nullptr);
        _feedback.reset();
        _currentForce = _currentTorque = Vector3(0.0f);
    }
    int iterations = 0;
    for (Rigidbody* b : {_ownBody, _otherBody})
        if (b) iterations = std::max({iterations, b->_solverIterations, b->_solverVelocityIterations});
    for (auto& c : _constraints) c->setOverrideNumSolverIterations(iterations > 0 ? iterations : -1);
    ApplySettings();
    WakeBodies();
}

void Joint::WakeBodies() {
    if (_ownBody) _ownBody->Activate();
    if (_otherBody) _otherBody->Activate();
}

// ---- building -----------------------------------------------------------------------------

void Joint::Attach(Rigidbody* body) {
    if (body) body->_joints.push_back(this);
}

void Joint::DetachBodies() {
    for (Rigidbody* b : {_ownBody, _otherBody})
        if (b) std::erase(b->_joints, this);
    _ownBody = _otherBody = nullptr;
}

bool Joint::Build(PhysicsWorld& world) {
    Rigidbody* own = GetGameObject().GetComponent<Rigidbody>();
    if (!own || !own->_body) return false;
    Rigidbody* other = _connectedBody.Get();
    if (!other && _connectedBody.Id().index != 0) {
        // The connected body is gone: hold on to the world where the joint is now.
        _connectedBody.Reset();
        _configured = false;
    }
    if (other && !other->_body) return false;  // waits until the connected body simulates
    if (other == own) return false;

    const Transform& ta = own->GetTransform();
    const Quaternion qa = ta.GetRotation();
    const Quaternion qb = other ? other->GetTransform().GetRotation() : kQuaternionIdentity;
    if (!_configured) {
        // Capture the rest pose: the joint is at rest where it is now.
        const Vector3 anchorWorld = ta.TransformPoint(_anchor);
        if (_autoConfigureConnectedAnchor)
            _connectedAnchor = other ? other->GetTransform().InverseTransformPoint(anchorWorld) : anchorWorld;
        _initialRelative = glm::inverse(qb) * qa;
        _localBasis = glm::normalize(LocalBasis());
        _basisInB = _initialRelative * _localBasis;
        _configured = true;
    }

    Frames f;
    f.bodyA = own->_body.get();
    f.bodyB = other ? other->_body.get() : &btTypedConstraint::getFixedBody();
    const Vector3 anchorA = _anchor * ta.GetLossyScale();
    f.pivotA = glm::inverse(own->_comRotation) * (anchorA - own->_comPosition);
    f.basisA = glm::inverse(own->_comRotation) * _localBasis;
    if (other) {
        const Vector3 anchorB = _connectedAnchor * other->GetTransform().GetLossyScale();
        f.pivotB = glm::inverse(other->_comRotation) * (anchorB - other->_comPosition);
        f.basisB = glm::inverse(other->_comRotation) * _basisInB;
    } else {
        f.pivotB = _connectedAnchor;
        f.basisB = _basisInB;
    }
    _comRotA = own->_comRotation;
    _comRotB = other ? other->_comRotation : kQuaternionIdentity;

    CreateConstraints(f, _constraints);
    if (_constraints.empty()) return false;
    _ownBody = own;
    _otherBody = other;
    Attach(own);
    Attach(other);
    for (auto& c : _constraints) world.Bullet().addConstraint(c.get(), !_enableCollision);
    _feedback.reset();
    MarkSettingsChanged();
    _dirty = false;
    return true;
}

void Joint::Release() {
    if (PhysicsWorld* world = PhysicsWorld::Find())
        for (auto& c : _constraints) world->Bullet().removeConstraint(c.get());
    _constraints.clear();
    _feedback.reset();
    DetachBodies();
    _dirty = true;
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
