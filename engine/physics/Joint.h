#pragma once
// Joints link the Rigidbody on their own object to a connected body, or to a fixed point in the
// world when there is none. Anchors are in the local space of each side (the connected anchor
// in world space when there is no connected body). A joint whose reaction force exceeds its
// break force, or whose reaction torque exceeds its break torque, breaks: it leaves the
// simulation, the components of its object that implement OnJointBreak are told the force (or
// torque) that broke it, and the joint component is destroyed.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

class btTypedConstraint;
class btRigidBody;
struct btJointFeedback;

namespace tether {

class Rigidbody;
class PhysicsWorld;

// What the physics world keeps on a joint: its registration (PhysicsWorld, through JointAccess
// in engine/physics/PhysicsAccess.h) and whether it must be built before the next step.
struct JointLink {
    std::size_t worldIndex = SIZE_MAX;
    bool registered = false;
    bool dirty = true;
};

class Joint : public Component {
    TETHER_TYPE(Joint, Component)

public:
    Joint();
    ~Joint() override;

    Rigidbody* GetConnectedBody() const { return _connectedBody.Get(); }
    void SetConnectedBody(Rigidbody* body);

    const Vector3& GetAnchor() const { return _anchor; }
    void SetAnchor(const Vector3& anchor);
    const Vector3& GetConnectedAnchor() const { return _connectedAnchor; }
    void SetConnectedAnchor(const Vector3& anchor);
    // When on, the connected anchor is computed so that the joint starts at rest where it is.
    bool GetAutoConfigureConnectedAnchor() const { return _autoConfigureConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool on);

    // Newtons and newton-metres; infinity (the default) never breaks.
    float GetBreakForce() const { return _breakForce; }
    void SetBreakForce(float force);
    float GetBreakTorque() const { return _breakTorque; }
    void SetBreakTorque(float torque);

    // Whether the two linked bodies still collide with each other.
    bool GetEnableCollision() const { return _enableCollision; }
    void SetEnableCollision(bool enable);

    // Reaction force and torque of the last step, on the joint's own body, when the joint is
    // breakable (zero otherwise).
    const Vector3& GetCurrentForce() const { return _currentForce; }
    const Vector3& GetCurrentTorque() const { return _currentTorque; }

    bool IsBroken() const { return _broken; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // The joint frame: where it sits and how its axes lie, in each body's centre-of-mass frame
    // (Bullet's frame), computed once the joint is set up.
    struct Frames {
        btRigidBody* bodyA = nullptr;
        btRigidBody* bodyB = nullptr;  // the world's fixed body when there is no connected body
        Vector3 pivotA{0.0f};
        Quaternion basisA{1.0f, 0.0f, 0.0f, 0.0f};
        Vector3 pivotB{0.0f};
        Quaternion basisB{1.0f, 0.0f, 0.0f, 0.0f};
    };
    // The joint's axes in its own object's local space (identity unless the subclass has axes);
    // read once, when the rest pose is captured.
    virtual Quaternion LocalBasis() const { return kQuaternionIdentity; }
    // Makes the constraints; the first one carries the breaking feedback.
    virtual void CreateConstraints(const Frames& frames, std::vector<std::unique_ptr<btTypedConstraint>>& out) = 0;
    // Re-applies settings that can change without rebuilding (springs, drives, limits).
    virtual void ApplySettings() {}

    // A setting that needs the constraints rebuilt (anchors, axes, motion kinds) changed.
    void MarkDirty();
    // A setting that defines the rest pose (anchor, axes, connected body) changed: the pose is
    // captured again, where the bodies are then.
    void Recapture();
    // A setting the constraints read in place changed.
    void MarkSettingsChanged();
    // The built constraints, or empty.
    const std::vector<std::unique_ptr<btTypedConstraint>>& Constraints() const { return _constraints; }
    // Wakes both bodies (after a drive target or a spring changed).
    void WakeBodies();

    // Rotation of the own body relative to the connected body (or the world) when the joint
    // was set up.
    const Quaternion& InitialRelativeRotation() const { return _initialRelative; }
    // The joint basis in the own object's local space, as captured at set-up.
    const Quaternion& CapturedLocalBasis() const { return _localBasis; }
    // Rotation of each side's centre-of-mass frame within its object (identity for the world).
    const Quaternion& CenterOfMassRotationA() const { return _comRotA; }
    const Quaternion& CenterOfMassRotationB() const { return _comRotB; }

    Ref<Rigidbody> _connectedBody;
    Vector3 _anchor{0.0f};
    Vector3 _connectedAnchor{0.0f};
    bool _autoConfigureConnectedAnchor = true;
    float _breakForce = std::numeric_limits<float>::infinity();
    float _breakTorque = std::numeric_limits<float>::infinity();
    bool _enableCollision = false;

private:
    friend struct JointAccess;

    bool Build(PhysicsWorld& world);  // true when the constraints are in the simulation
    void Release();                    // takes the constraints out of the simulation
    // Reads the reaction of the last step into the current force and torque; the force (or
    // torque) beyond its limit when the joint must break.
    std::optional<float> ReadReaction();
    // Leaves the simulation for good (the component is destroyed after its moment).
    void Break();
    void Attach(Rigidbody* body);
    void DetachBodies();
    bool Breakable() const;

    std::vector<std::unique_ptr<btTypedConstraint>> _constraints;
    std::unique_ptr<btJointFeedback> _feedback;
    Rigidbody* _ownBody = nullptr;      // bodies this joint is listed on
    Rigidbody* _otherBody = nullptr;
    Vector3 _currentForce{0.0f};
    Vector3 _currentTorque{0.0f};
    Quaternion _initialRelative{1.0f, 0.0f, 0.0f, 0.0f};
    Quaternion _basisInB{1.0f, 0.0f, 0.0f, 0.0f};  // joint basis in the connected side's frame
    Quaternion _localBasis{1.0f, 0.0f, 0.0f, 0.0f};  // joint basis in the own object's frame
    Quaternion _comRotA{1.0f, 0.0f, 0.0f, 0.0f};   // centre-of-mass frames at build time
    Quaternion _comRotB{1.0f, 0.0f, 0.0f, 0.0f};
    bool _configured = false;  // rest pose captured
    bool _broken = false;
    JointLink _link;
};

}  // namespace tether
