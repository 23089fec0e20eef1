/*
 * Keeps a body's authored settings and turns calls on it into operations on the Bullet body that
 * the physics world attaches through _link. Until that body exists, settings are only stored,
 * velocities wait in the pending fields, and forces are dropped. Changes take one of two routes:
 * mass, factors, gravity and velocities reach Bullet at once, while drag, the kinematic switch,
 * solver iterations and kinematic moves leave a mark or target in _link, or on the joints, for the
 * physics step to pick up. Calls that change a dynamic body's motion also wake it, because Bullet
 * does not integrate sleeping bodies.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsAccess.h"
#include "engine/physics/PhysicsWorld.h"

#include "engine/reflect/Serializer.h"

namespace tether {

using bullet::FromBt;
using bullet::ToBt;

// The defaults are copied at construction, so changing them in Physics later leaves existing
// bodies as they are.
Rigidbody::Rigidbody()
    : _maxAngularVelocity(Physics::DefaultMaxAngularSpeed()),
      _solverIterations(Physics::DefaultSolverIterations()),
      _solverVelocityIterations(Physics::DefaultSolverVelocityIterations()) {}

// Covers a body destroyed while still registered, so the world keeps no dangling pointer. Find is
// used instead of Get because teardown must not create a world.
Rigidbody::~Rigidbody() {
    if (_link.registered)
        if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    // Get returns null when no engine runs; the body then stays unregistered and OnDisable has
    // nothing to undo.
    if (PhysicsWorld* world = PhysicsWorld::Get()) world->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (!_link.registered) return;
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveBody(*this);
}

// ---- settings -----------------------------------------------------------------------------

void Rigidbody::SetMass(float mass) {
    // Written as a negated comparison so that NaN, which fails every comparison, is rejected along
    // with zero and negative values.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        Log::Error("Rigidbody mass must be a positive finite number", this);
        return;
    }
    // An equal value returns before ApplyMassProperties, so code that writes the same mass every
    // frame does not keep the body awake.
    if (_mass == mass) return;
    _mass = mass;
    if (_link.body) ApplyMassProperties();
}

void Rigidbody::SetDrag(float drag) {
    // NaN and both infinities become 0, meaning no drag; finite negatives are raised to 0.
    drag = std::isfinite(drag) ? std::max(drag, 0.0f) : 0.0f;
    if (_drag == drag) return;
    _drag = drag;
    _link.dampingStep = 0.0f;  // reconverted at the next step
}

void Rigidbody::SetAngularDrag(float drag) {
    drag = std::isfinite(drag) ? std::max(drag, 0.0f) : 0.0f;
    if (_angularDrag == drag) return;
    _angularDrag = drag;
    _link.dampingStep = 0.0f;
}

void Rigidbody::SetUseGravity(bool use) {
    if (_useGravity == use) return;
    _useGravity = use;
    if (!_link.body) return;
    if (use) {
        // While the flag is set, Bullet's world leaves this body's gravity alone. Clearing it is
        // not enough, since the body still holds the zero vector from when gravity was off, so the
        // current gravity is written too.
        _link.body->setFlags(_link.body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        _link.body->setGravity(ToBt(Physics::GetGravity()));
    } else {
        _link.body->setFlags(_link.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        _link.body->setGravity(btVector3(0, 0, 0));
    }
    // A sleeping body would otherwise hang where it is after gravity is switched on.
    Activate();
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (_isKinematic == kinematic) return;
    _isKinematic = kinematic;
    // A leftover target would keep GetPosition and GetRotation answering with a pose from the
    // previous mode.
    _link.hasKinematicTarget = false;
    // Static and dynamic objects sit in different Bullet lists: rebuild before the next step.
    _link.shapeDirty = true;
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    if (_constraints == constraints) return;
    _constraints = constraints;
    if (_link.body) ApplyFactors();
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
    // Only stored, with no Bullet call here. A non-finite value selects the default instead of
    // removing the limit.
    _maxAngularVelocity = std::isfinite(radiansPerSecond) ? std::max(radiansPerSecond, 0.0f) : Physics::DefaultMaxAngularSpeed();
}

void Rigidbody::SetSolverIterations(int iterations) {
    iterations = std::max(iterations, 1);
    if (_solverIterations == iterations) return;
    _solverIterations = iterations;
    // Iterations take effect through joints, so every joint using this body, on either side, is
    // told to take up the new count.
    for (Joint* j : _link.joints) JointAccess::MarkSettingsChanged(*j);
}

void Rigidbody::SetSolverVelocityIterations(int iterations) {
    iterations = std::max(iterations, 1);
    if (_solverVelocityIterations == iterations) return;
    _solverVelocityIterations = iterations;
    for (Joint* j : _link.joints) JointAccess::MarkSettingsChanged(*j);
}

// Needs _link.body, which callers check first. The stored inertia is per kilogram, so a mass
// change needs no shape rebuild: 0.4 per axis at 5 kg gives 2.0. Mass 0 is how Bullet marks a body
// that forces cannot move.
void Rigidbody::ApplyMassProperties() {
    if (_isKinematic) {
        _link.body->setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        _link.body->setMassProps(_mass, ToBt(_link.inertia * _mass));
    }
    // setMassProps changes only the local inertia; the world-space tensor that torques use has to
    // be recomputed from it.
    _link.body->updateInertiaTensor();
    ApplyFactors();
    Activate();
}

void Rigidbody::ApplyFactors() {
    // A frozen axis gets factor 0 and a free one 1. Bullet multiplies by these in world axes, so
    // FreezePositionY turns (3, 2, 0) into (3, 0, 0).
    auto on = [&](RigidbodyConstraints f) { return HasFlag(_constraints, f) ? 0.0f : 1.0f; };
    _link.body->setLinearFactor(btVector3(on(RigidbodyConstraints::FreezePositionX), on(RigidbodyConstraints::FreezePositionY),
                                     on(RigidbodyConstraints::FreezePositionZ)));
    _link.body->setAngularFactor(btVector3(on(RigidbodyConstraints::FreezeRotationX), on(RigidbodyConstraints::FreezeRotationY),
                                      on(RigidbodyConstraints::FreezeRotationZ)));
    // Frozen axes also lose the speed they had.
    _link.body->setLinearVelocity(_link.body->getLinearVelocity() * _link.body->getLinearFactor());
    _link.body->setAngularVelocity(_link.body->getAngularVelocity() * _link.body->getAngularFactor());
}

void Rigidbody::ApplyDamping(float step) {
    // Drag d removes d × step of the velocity per step; Bullet scales by (1 - b)^step instead.
    auto convert = [step](float drag) {
        // Example with drag 1 and step 0.02: kept is 0.98, and 0.98^50 is about 0.364, so the
        // damping is about 0.636. Bullet then scales by 0.364^0.02, which is 0.98 again. From drag
        // 50 upwards at this step, kept is 0 and the damping 1, which stops the body within one
        // step. The step must be above zero because the exponent divides by it.
        const float kept = std::max(0.0f, 1.0f - drag * step);
        return 1.0f - std::pow(kept, 1.0f / step);
    };
    _link.body->setDamping(convert(_drag), convert(_angularDrag));
    // Records which step length the conversion holds for; the drag setters write 0 here, which
    // matches no real step.
    _link.dampingStep = step;
}

void Rigidbody::Activate() {
    // Does nothing without a body or on a kinematic one, so callers need no check of their own.
    // Activating also restarts Bullet's countdown to sleep.
    if (_link.body && !_isKinematic) _link.body->activate(true);
}

// ---- velocities and forces ----------------------------------------------------------------

Vector3 Rigidbody::GetVelocity() const { return _link.body ? FromBt(_link.body->getLinearVelocity()) : _pendingVelocity; }

void Rigidbody::SetVelocity(const Vector3& velocity) {
    if (!bullet::IsFinite(velocity)) {
        Log::Error("Rigidbody velocity must be finite", this);
        return;
    }
    // Stored even when a body exists. On a kinematic body this is the only effect, as the Bullet
    // velocity is left alone.
    _pendingVelocity = velocity;
    if (_link.body && !_isKinematic) {
        _link.body->setLinearVelocity(ToBt(velocity) * _link.body->getLinearFactor());
        Activate();
    }
}

Vector3 Rigidbody::GetAngularVelocity() const {
    return _link.body ? FromBt(_link.body->getAngularVelocity()) : _pendingAngularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& radiansPerSecond) {
    if (!bullet::IsFinite(radiansPerSecond)) {
        Log::Error("Rigidbody angular velocity must be finite", this);
        return;
    }
    _pendingAngularVelocity = radiansPerSecond;
    if (_link.body && !_isKinematic) {
        _link.body->setAngularVelocity(ToBt(radiansPerSecond) * _link.body->getAngularFactor());
        Activate();
    }
}

namespace {
// Returns true when the caller must stop. One NaN in Bullet's accumulated force would spread to
// the velocity and then the pose.
bool RefuseNonFinite(const Vector3& v, const Rigidbody* body) {
    if (bullet::IsFinite(v)) return false;
    Log::Error("Rigidbody refused a non-finite force or torque", body);
    return true;
}
}  // namespace

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    // The finite check comes first, so a bad argument is logged even when the body could not take
    // the force. Forces given before the body exists are not queued.
    if (RefuseNonFinite(force, this) || !_link.body || _isKinematic) return;
    switch (mode) {
        case ForceMode::Force: _link.body->applyCentralForce(ToBt(force)); break;
        // Bullet divides by mass, so multiplying first cancels it: 3 m/s² on a 2 kg body is
        // applied as 6 N and yields 3 m/s².
        case ForceMode::Acceleration: _link.body->applyCentralForce(ToBt(force * _mass)); break;
        case ForceMode::Impulse: _link.body->applyCentralImpulse(ToBt(force)); break;
        case ForceMode::VelocityChange: _link.body->applyCentralImpulse(ToBt(force * _mass)); break;
    }
    Activate();
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    // Uses the transform's rotation, so a turn made by code since the last step already counts.
    AddForce(GetTransform().GetRotation() * force, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (RefuseNonFinite(torque, this) || !_link.body || _isKinematic) return;
    switch (mode) {
        case ForceMode::Force: _link.body->applyTorque(ToBt(torque)); break;
        case ForceMode::Impulse: _link.body->applyTorqueImpulse(ToBt(torque)); break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // Mass-independent: scale by the inertia about the torque's own axis.
            const btVector3 t = ToBt(torque);
            const btScalar len = t.length();
            // A zero torque has no axis, and dividing by its length would give NaN. Returning here
            // also leaves a sleeping body asleep.
            if (len <= 0.0f) return;
            const btVector3 axis = t / len;
            const btVector3 invI = _link.body->getInvInertiaTensorWorld() * axis;
            // The inertia about the axis is 1 / (axis · I⁻¹ · axis). With an inverse inertia of
            // 0.5 about Y, a request of (0, 6, 0) is applied as 12 and yields 6 rad/s² about Y. An
            // inverse of 0 means the body cannot turn about that axis, so the torque becomes 0.
            const btScalar inertia = invI.dot(axis) > 0.0f ? 1.0f / invI.dot(axis) : 0.0f;
            if (mode == ForceMode::Acceleration) _link.body->applyTorque(t * inertia);
            else _link.body->applyTorqueImpulse(t * inertia);
            break;
        }
    }
    Activate();
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    AddTorque(GetTransform().GetRotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    if (RefuseNonFinite(force, this) || RefuseNonFinite(position, this) || !_link.body || _isKinematic) return;
    // Bullet takes the lever arm from the centre of mass, not from the object's origin; a force
    // through the centre of mass therefore causes no turn.
    const btVector3 rel = ToBt(position) - _link.body->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: _link.body->applyForce(ToBt(force), rel); break;
        case ForceMode::Acceleration: _link.body->applyForce(ToBt(force * _mass), rel); break;
        case ForceMode::Impulse: _link.body->applyImpulse(ToBt(force), rel); break;
        case ForceMode::VelocityChange: _link.body->applyImpulse(ToBt(force * _mass), rel); break;
    }
    Activate();
}

// ---- poses --------------------------------------------------------------------------------

void Rigidbody::MovePosition(const Vector3& position) {
    if (!bullet::IsFinite(position)) {
        Log::Error("Rigidbody.MovePosition needs a finite position", this);
        return;
    }
    if (_isKinematic && _link.body) {
        // A target is a whole pose, so the first move fills in the other half from the current
        // rotation. If MoveRotation already set a target for this step, its rotation is kept, and
        // the two calls combine in either order.
        if (!_link.hasKinematicTarget) _link.kinematicTargetRotation = GetRotation();
        _link.kinematicTargetPosition = position;
        _link.hasKinematicTarget = true;
    } else {
        GetTransform().SetPosition(position);
    }
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    if (!bullet::IsFinite(rotation)) {
        Log::Error("Rigidbody.MoveRotation needs a finite rotation", this);
        return;
    }
    if (_isKinematic && _link.body) {
        if (!_link.hasKinematicTarget) _link.kinematicTargetPosition = GetPosition();
        // Normalized because a rotation built up by repeated multiplication drifts from unit
        // length.
        _link.kinematicTargetRotation = glm::normalize(rotation);
        _link.hasKinematicTarget = true;
    } else {
        GetTransform().SetRotation(rotation);
    }
}

Vector3 Rigidbody::GetPosition() const {
    // A pending kinematic target wins over the transform, so code that adds an offset to
    // GetPosition several times before a step accumulates its moves.
    return _link.hasKinematicTarget ? _link.kinematicTargetPosition : GetTransform().GetPosition();
}

Quaternion Rigidbody::GetRotation() const {
    return _link.hasKinematicTarget ? _link.kinematicTargetRotation : GetTransform().GetRotation();
}

Vector3 Rigidbody::GetWorldCenterOfMass() const {
    if (_link.body) return FromBt(_link.body->getCenterOfMassPosition());
    return GetTransform().TransformPoint(_link.comPosition);
}

bool Rigidbody::IsSleeping() const { return _link.body && !_isKinematic && !_link.body->isActive(); }

void Rigidbody::WakeUp() { Activate(); }

void Rigidbody::Sleep() {
    if (_link.body && !_isKinematic) {
        _link.body->setActivationState(ISLAND_SLEEPING);
        // Clears the speeds so that a later wake-up does not resume the old motion.
        _link.body->setLinearVelocity(btVector3(0, 0, 0));
        _link.body->setAngularVelocity(btVector3(0, 0, 0));
    }
}

// Fields are bound to the members themselves and not to the setters, so the accepted ranges are
// given again here. Pending velocities and _link are runtime state and are not registered.
TETHER_REGISTER(Rigidbody) {
    type.Field("mass", &Rigidbody::_mass, FieldLimits::Positive());
    type.Field("drag", &Rigidbody::_drag, FieldLimits::NotNegative());
    type.Field("angularDrag", &Rigidbody::_angularDrag, FieldLimits::NotNegative());
    type.Field("useGravity", &Rigidbody::_useGravity);
    type.Field("isKinematic", &Rigidbody::_isKinematic);
    type.Field("constraints", &Rigidbody::_constraints);
    // Iterations are work per step for every joint of the body: bounded like sizes.
    constexpr FieldLimits iterations = FieldLimits::Between(1, Rigidbody::kMaxSolverIterations);
    type.Field("maxAngularVelocity", &Rigidbody::_maxAngularVelocity, FieldLimits::NotNegative());
    type.Field("solverIterations", &Rigidbody::_solverIterations, iterations);
    type.Field("solverVelocityIterations", &Rigidbody::_solverVelocityIterations, iterations);
}

}  // namespace tether
