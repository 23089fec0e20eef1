#pragma once
// A simulated body. The transform of its object follows the simulation after every physics
// step; setting the transform's pose from code teleports the body. Its colliders are those on
// its object and on descendants that have no Rigidbody of their own.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/reflect/SerializerFwd.h"
#include "engine/reflect/TypeInfo.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace tether {

class Collider;
class Joint;
class PhysicsWorld;

// How AddForce and AddTorque treat their argument.
enum class ForceMode {
    Force = 0,           // newtons, applied over the next step, scaled by 1 / mass
    Acceleration = 1,    // m/s², applied over the next step, independent of mass
    Impulse = 2,         // N·s, an instant change of momentum
    VelocityChange = 3,  // m/s, an instant change of velocity, independent of mass
};
TETHER_ENUM_NAMES(ForceMode, {ForceMode::Force, "Force"}, {ForceMode::Acceleration, "Acceleration"},
                  {ForceMode::Impulse, "Impulse"}, {ForceMode::VelocityChange, "VelocityChange"})

// Axes the simulation may not move or turn the body along, in world space.
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(std::uint32_t(a) | std::uint32_t(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (std::uint32_t(set) & std::uint32_t(flag)) == std::uint32_t(flag);
}

// What the physics world keeps on a body. The body reads it; only the physics layer's pieces
// write it, through RigidbodyAccess (engine/physics/PhysicsAccess.h): registration in
// PhysicsWorld, the Bullet objects in BodyBuilder, the pose sync in PhysicsWorld's step.
struct RigidbodyLink {
    // Membership (PhysicsWorld): what moves with the body.
    std::vector<Collider*> colliders;  // solid colliders, in compound child order
    std::vector<Collider*> triggers;   // trigger colliders moving with the body
    std::vector<Joint*> joints;        // joints that use this body (as either side)
    std::size_t worldIndex = SIZE_MAX;
    bool registered = false;

    // The Bullet objects (BodyBuilder).
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> emptyShape;
    Vector3 comPosition{0.0f};  // centre of mass in the object's unscaled frame
    Quaternion comRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 inertia{1.0f};      // per kilogram
    bool shapeDirty = true;     // rebuilt before the next step

    // Sync with the transform (PhysicsWorld's step and BodyBuilder).
    std::uint64_t syncedStamp = 0;
    const void* syncedParent = nullptr;
    int syncedLayer = 0;
    int depth = 0;
    float dampingStep = 0.0f;  // step length the Bullet damping was converted for
    // Left the simulation's range: at rest at its last pose, out of the simulation and its
    // contacts, until code moves its transform (PhysicsWorld's step).
    bool outOfRange = false;

    // A kinematic move the next step carries out (set by the body, consumed by the step).
    Vector3 kinematicTargetPosition{0.0f};
    Quaternion kinematicTargetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool hasKinematicTarget = false;
};

class Rigidbody : public Component {
    TETHER_TYPE(Rigidbody, Component)

public:
    // The most solver iterations a body may be authored to ask for.
    static constexpr int kMaxSolverIterations = 1000;

    Rigidbody();
    ~Rigidbody() override;

    // Mass in kilograms (> 0); the inertia follows from the colliders' shapes.
    float GetMass() const { return _mass; }
    void SetMass(float mass);
    // Linear drag per second: 0 keeps the velocity, 1 loses about 2 % of it per 0.02 s step.
    float GetDrag() const { return _drag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool GetUseGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    // A kinematic body is moved only by code (transform, MovePosition, MoveRotation) and pushes
    // dynamic bodies without being pushed.
    bool IsKinematic() const { return _isKinematic; }
    void SetKinematic(bool kinematic);
    RigidbodyConstraints GetConstraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints constraints);
    // Radians per second; the simulation clamps the angular speed to it.
    float GetMaxAngularVelocity() const { return _maxAngularVelocity; }
    void SetMaxAngularVelocity(float radiansPerSecond);
    // Solver passes over this body's joints each step (position and velocity). The solver
    // resolves positions and velocities in one pass, so the larger of the two is used.
    int GetSolverIterations() const { return _solverIterations; }
    void SetSolverIterations(int iterations);
    int GetSolverVelocityIterations() const { return _solverVelocityIterations; }
    void SetSolverVelocityIterations(int iterations);

    // World-space velocities (m/s, rad/s).
    Vector3 GetVelocity() const;
    void SetVelocity(const Vector3& velocity);
    Vector3 GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3& radiansPerSecond);

    // Forces and torques. Relative forms take their argument in the body's local axes.
    // Non-finite arguments are refused with an error in the log.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // A force applied at a world point, which also turns the body.
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);

    // Kinematic moves: the body travels to the pose over the next step, pushing what is in the
    // way (a dynamic body is teleported instead).
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // The body's pose (the object's position and rotation as last simulated or set).
    Vector3 GetPosition() const;
    Quaternion GetRotation() const;
    Vector3 GetWorldCenterOfMass() const;

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct RigidbodyAccess;

    void ApplyMassProperties();
    void ApplyDamping(float step);
    void ApplyFactors();
    void Activate();

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    float _maxAngularVelocity;
    int _solverIterations;
    int _solverVelocityIterations;

    // Values set before the body joined the simulation.
    Vector3 _pendingVelocity{0.0f};
    Vector3 _pendingAngularVelocity{0.0f};

    RigidbodyLink _link;
};

}  // namespace tether
