#pragma once
// A joint with six degrees of freedom, each locked, limited or free, and rotation drives that
// turn the body toward a target rotation.
//
// The joint frame: X along `axis`, Y along `secondaryAxis` made perpendicular, Z = X × Y; both
// axes are in the object's local space, or in world space when configured so. Limits and
// drives are measured from the pose the bodies had when the joint was set up.
//
// Target rotation: the drives rest where the body's rotation relative to the connected body r
// satisfies  targetRotation = J⁻¹ · (r⁻¹ · r₀) · J,  with r₀ the relative rotation at set-up and
// J the joint frame in the body's local space. An identity target holds the set-up pose.
#include "engine/physics/Joint.h"
#include "engine/physics/JointDrive.h"

namespace tether {

class ConfigurableJoint : public Joint {
    TETHER_TYPE(ConfigurableJoint, Joint)

public:
    const Vector3& GetAxis() const { return _axis; }
    void SetAxis(const Vector3& axis);
    const Vector3& GetSecondaryAxis() const { return _secondaryAxis; }
    void SetSecondaryAxis(const Vector3& axis);
    bool GetConfiguredInWorldSpace() const { return _configuredInWorldSpace; }
    void SetConfiguredInWorldSpace(bool world);

    ConfigurableJointMotion GetXMotion() const { return _xMotion; }
    ConfigurableJointMotion GetYMotion() const { return _yMotion; }
    ConfigurableJointMotion GetZMotion() const { return _zMotion; }
    void SetXMotion(ConfigurableJointMotion m);
    void SetYMotion(ConfigurableJointMotion m);
    void SetZMotion(ConfigurableJointMotion m);
    ConfigurableJointMotion GetAngularXMotion() const { return _angularXMotion; }
    ConfigurableJointMotion GetAngularYMotion() const { return _angularYMotion; }
    ConfigurableJointMotion GetAngularZMotion() const { return _angularZMotion; }
    void SetAngularXMotion(ConfigurableJointMotion m);
    void SetAngularYMotion(ConfigurableJointMotion m);
    void SetAngularZMotion(ConfigurableJointMotion m);

    // Distance each limited linear axis may move either way.
    const SoftJointLimit& GetLinearLimit() const { return _linearLimit; }
    void SetLinearLimit(const SoftJointLimit& limit);
    // Degrees. X turns between low and high; Y and Z within ± their limit (Y at most 89°).
    const SoftJointLimit& GetLowAngularXLimit() const { return _lowAngularXLimit; }
    void SetLowAngularXLimit(const SoftJointLimit& limit);
    const SoftJointLimit& GetHighAngularXLimit() const { return _highAngularXLimit; }
    void SetHighAngularXLimit(const SoftJointLimit& limit);
    const SoftJointLimit& GetAngularYLimit() const { return _angularYLimit; }
    void SetAngularYLimit(const SoftJointLimit& limit);
    const SoftJointLimit& GetAngularZLimit() const { return _angularZLimit; }
    void SetAngularZLimit(const SoftJointLimit& limit);

    RotationDriveMode GetRotationDriveMode() const { return _rotationDriveMode; }
    void SetRotationDriveMode(RotationDriveMode mode);
    const JointDrive& GetAngularXDrive() const { return _angularXDrive; }
    void SetAngularXDrive(const JointDrive& drive);
    const JointDrive& GetAngularYZDrive() const { return _angularYZDrive; }
    void SetAngularYZDrive(const JointDrive& drive);
    const JointDrive& GetSlerpDrive() const { return _slerpDrive; }
    void SetSlerpDrive(const JointDrive& drive);

    // The drives' target, in the joint frame (see the top of this file).
    const Quaternion& GetTargetRotation() const { return _targetRotation; }
    void SetTargetRotation(const Quaternion& rotation);

    // Where the drives currently rest, as the body's rotation relative to the connected body
    // (or the world).
    Quaternion DriveRestRelativeRotation() const;

protected:
    Quaternion LocalBasis() const override;
    void CreateConstraints(const Frames& frames, std::vector<std::unique_ptr<btTypedConstraint>>& out) override;
    void ApplySettings() override;

private:
    Vector3 _axis{1.0f, 0.0f, 0.0f};
    Vector3 _secondaryAxis{0.0f, 1.0f, 0.0f};
    bool _configuredInWorldSpace = false;
    ConfigurableJointMotion _xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion _yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion _zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion _angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion _angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion _angularZMotion = ConfigurableJointMotion::Free;
    SoftJointLimit _linearLimit;
    SoftJointLimit _lowAngularXLimit;
    SoftJointLimit _highAngularXLimit;
    SoftJointLimit _angularYLimit;
    SoftJointLimit _angularZLimit;
    RotationDriveMode _rotationDriveMode = RotationDriveMode::XAndYZ;
    JointDrive _angularXDrive;
    JointDrive _angularYZDrive;
    JointDrive _slerpDrive;
    Quaternion _targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace tether
