#pragma once
// Bullet constraints of the physics layer's own: a distance spring and an angular drive, solved
// implicitly (as soft constraint rows), so stiff springs stay stable at any mass ratio, and a
// six-degree joint that skips the limits it cannot reach. All report their reaction through
// Bullet's joint feedback like any constraint.
#include <btBulletDynamicsCommon.h>

namespace tether::bullet {

// One soft row's parameters: spring k (per unit of error), damper c (per unit of speed) and the
// largest force the row may apply.
struct SoftRow {
    btScalar spring = 0;
    btScalar damper = 0;
    btScalar maxForce = SIMD_INFINITY;
    bool Active() const { return spring > 0 || damper > 0; }
};

// Keeps |pivotA - pivotB| within [minDistance, maxDistance] (pivots in each body's centre-of-mass
// frame). Outside the range a one-sided spring pulls or pushes it back. With both limits at
// zero it is a spring pulling the two pivots together on all three axes.
class SpringDistanceConstraint final : public btTypedConstraint {
public:
    SpringDistanceConstraint(btRigidBody& a, btRigidBody& b, const btVector3& pivotA, const btVector3& pivotB);

    void SetRow(const SoftRow& row) { _row = row; }
    void SetLimits(btScalar minDistance, btScalar maxDistance, btScalar tolerance);
    void SetPivots(const btVector3& pivotA, const btVector3& pivotB) {
        _pivotA = pivotA;
        _pivotB = pivotB;
    }

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    enum class Mode { Inactive, Stretched, Compressed, Point };
    Mode Evaluate();

    btVector3 _pivotA, _pivotB;
    btScalar _min = 0, _max = 0, _tolerance = 0;
    SoftRow _row;
    // From the last Evaluate, for getInfo2.
    Mode _mode = Mode::Inactive;
    btVector3 _worldA, _worldB, _normal;
    btScalar _distance = 0;
};

// Turns body A toward a rest rotation relative to body B with three soft angular rows along
// the joint axes: the rest is where rotation(A) = rotation(B) × restRelative (centre-of-mass
// frames). Rows are indexed by joint axis (X, Y, Z).
class AngularDriveConstraint final : public btTypedConstraint {
public:
    AngularDriveConstraint(btRigidBody& a, btRigidBody& b, const btQuaternion& jointBasisInA);

    void SetRows(const SoftRow& x, const SoftRow& y, const SoftRow& z) {
        _rows[0] = x;
        _rows[1] = y;
        _rows[2] = z;
    }
    void SetRestRelative(const btQuaternion& rest) { _rest = rest; }

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    btQuaternion _basisA;
    btQuaternion _rest{0, 0, 0, 1};
    SoftRow _rows[3];
};

// Bullet's six-degree joint, less the rows of limits it cannot reach this step. Bullet gives a
// limited angular axis two rows (low and high) on every step, wherever the angle is; a row only
// acts once the axis turns toward its limit fast enough to close the room left within the
// step. An axis far from both limits at the speed it turns drops the two rows for the step: the
// solver does less, and a limit the axis could reach keeps its rows (the next step looks again).
class SixDofConstraint final : public btGeneric6DofSpring2Constraint {
public:
    SixDofConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA, const btTransform& frameB)
        : btGeneric6DofSpring2Constraint(a, b, frameA, frameB, RO_XYZ) {}

    void getInfo1(btConstraintInfo1* info) override;
};

}  // namespace tether::bullet
