#include "engine/physics/SoftConstraints.h"

namespace tether::bullet {

namespace {

// A soft row in Bullet's sequential-impulse solver. An implicit spring-damper (step h, spring k,
// damper c) wants  J·v + β/h·x + γ·λ = 0  with  γ = 1/(h(c+hk)) , β/h = k/(c+hk)  and each solver
// pass to change the impulse by  −(J·v + β/h·x + γ·λ) / (K+γ)  (K: the row's effective inverse
// mass). Bullet's pass is  D·(error − J·v) − cfm·λ  with D = 1/K taken from the Jacobian, so the
// row is scaled by s = (K+γ)/K: its impulse becomes λ/s, the error s·(−β/h·x) and the cfm γ/(K+γ).
// A stiff spring tends to a hard constraint (γ → 0, s → 1).
void WriteSoftRow(btTypedConstraint::btConstraintInfo2* info, int row, const SoftRow& s, btScalar error,
                  btScalar inverseMass, btScalar lower, btScalar upper) {
    const btScalar h = btScalar(1) / info->fps;
    const btScalar denom = s.damper + h * s.spring;
    const int at = row * info->rowskip;
    if (denom <= 0 || inverseMass <= SIMD_EPSILON) {
        info->m_lowerLimit[at] = 0;
        info->m_upperLimit[at] = 0;
        return;
    }
    const btScalar gamma = btScalar(1) / (h * denom);
    const btScalar scale = (inverseMass + gamma) / inverseMass;
    for (int k = 0; k < 3; ++k) {
        info->m_J1linearAxis[at + k] *= scale;
        info->m_J1angularAxis[at + k] *= scale;
        if (info->m_J2linearAxis) info->m_J2linearAxis[at + k] *= scale;
        info->m_J2angularAxis[at + k] *= scale;
    }
    info->m_constraintError[at] = -scale * error * s.spring / denom;
    info->cfm[at] = gamma / (inverseMass + gamma);
    const btScalar maxImpulse = s.maxForce >= SIMD_INFINITY ? SIMD_INFINITY : s.maxForce * h;
    info->m_lowerLimit[at] = btMax(lower, -maxImpulse) / scale;
    info->m_upperLimit[at] = btMin(upper, maxImpulse) / scale;
}

btScalar AngularInverseMass(const btRigidBody& a, const btRigidBody& b, const btVector3& axis) {
    return axis.dot(a.getInvInertiaTensorWorld() * axis) + axis.dot(b.getInvInertiaTensorWorld() * axis);
}

}  // namespace

// ---- SpringDistanceConstraint -------------------------------------------------------------

SpringDistanceConstraint::SpringDistanceConstraint(btRigidBody& a, btRigidBody& b, const btVector3& pivotA,
                                                   const btVector3& pivotB)
    : btTypedConstraint(POINT2POINT_CONSTRAINT_TYPE, a, b), _pivotA(pivotA), _pivotB(pivotB) {}

void SpringDistanceConstraint::SetLimits(btScalar minDistance, btScalar maxDistance, btScalar tolerance) {
    _min = btMax(btScalar(0), minDistance);
    _max = btMax(_min, maxDistance);
    _tolerance = btMax(btScalar(0), tolerance);
}

SpringDistanceConstraint::Mode SpringDistanceConstraint::Evaluate() {
    _worldA = m_rbA.getCenterOfMassTransform() * _pivotA;
    _worldB = m_rbB.getCenterOfMassTransform() * _pivotB;
    const btVector3 d = _worldA - _worldB;
    _distance = d.length();
    if (!_row.Active()) return Mode::Inactive;
    // A zero-length spring has no direction to act along: hold the pivots together per axis.
    if (_max <= _tolerance) return Mode::Point;
    _normal = _distance > SIMD_EPSILON ? d / _distance : btVector3(0, 1, 0);
    if (_distance > _max + _tolerance) return Mode::Stretched;
    if (_distance < _min - _tolerance) return Mode::Compressed;
    return Mode::Inactive;
}

void SpringDistanceConstraint::getInfo1(btConstraintInfo1* info) {
    _mode = Evaluate();
    info->m_numConstraintRows = _mode == Mode::Inactive ? 0 : _mode == Mode::Point ? 3 : 1;
    info->nub = 6 - info->m_numConstraintRows;
}

void SpringDistanceConstraint::getInfo2(btConstraintInfo2* info) {
    const btVector3 rA = _worldA - m_rbA.getCenterOfMassPosition();
    const btVector3 rB = _worldB - m_rbB.getCenterOfMassPosition();
    auto row = [&](int i, const btVector3& n, btScalar error, btScalar lower, btScalar upper) {
        const int at = i * info->rowskip;
        const btVector3 angA = rA.cross(n);
        const btVector3 angB = rB.cross(n);
        for (int k = 0; k < 3; ++k) {
            info->m_J1linearAxis[at + k] = n[k];
            info->m_J1angularAxis[at + k] = angA[k];
            if (info->m_J2linearAxis) info->m_J2linearAxis[at + k] = -n[k];
            info->m_J2angularAxis[at + k] = -angB[k];
        }
        const btScalar k = m_rbA.getInvMass() + m_rbB.getInvMass() + angA.dot(m_rbA.getInvInertiaTensorWorld() * angA) +
                           angB.dot(m_rbB.getInvInertiaTensorWorld() * angB);
        WriteSoftRow(info, i, _row, error, k, lower, upper);
    };
    switch (_mode) {
        case Mode::Point: {
            const btVector3 d = _worldA - _worldB;
            for (int i = 0; i < 3; ++i) {
                btVector3 axis(0, 0, 0);
                axis[i] = 1;
                row(i, axis, d[i], -SIMD_INFINITY, SIMD_INFINITY);
            }
            break;
        }
        case Mode::Stretched: row(0, _normal, _distance - _max, -SIMD_INFINITY, 0); break;
        case Mode::Compressed: row(0, _normal, _distance - _min, 0, SIMD_INFINITY); break;
        case Mode::Inactive: break;
    }
}

// ---- AngularDriveConstraint ---------------------------------------------------------------

AngularDriveConstraint::AngularDriveConstraint(btRigidBody& a, btRigidBody& b, const btQuaternion& jointBasisInA)
    : btTypedConstraint(D6_SPRING_2_CONSTRAINT_TYPE, a, b), _basisA(jointBasisInA) {}

void AngularDriveConstraint::getInfo1(btConstraintInfo1* info) {
    const bool active = _rows[0].Active() || _rows[1].Active() || _rows[2].Active();
    info->m_numConstraintRows = active ? 3 : 0;
    info->nub = active ? 3 : 6;
}

void AngularDriveConstraint::getInfo2(btConstraintInfo2* info) {
    const btQuaternion qA = m_rbA.getOrientation();
    const btQuaternion wanted = m_rbB.getOrientation() * _rest;
    // The rotation that takes the wanted orientation to the current one, as a world vector.
    btQuaternion err = qA * wanted.inverse();
    if (err.w() < 0) err = -err;
    const btVector3 v(err.x(), err.y(), err.z());
    const btScalar s = v.length();
    const btVector3 rotation = s > SIMD_EPSILON ? v * (btScalar(2) * btAtan2(s, err.w()) / s) : v * btScalar(2);
    const btMatrix3x3 axes(qA * _basisA);
    for (int i = 0; i < 3; ++i) {
        const btVector3 axis = axes.getColumn(i);
        const int at = i * info->rowskip;
        for (int k = 0; k < 3; ++k) {
            info->m_J1angularAxis[at + k] = axis[k];
            info->m_J2angularAxis[at + k] = -axis[k];
        }
        WriteSoftRow(info, i, _rows[i], rotation.dot(axis), AngularInverseMass(m_rbA, m_rbB, axis), -SIMD_INFINITY,
                     SIMD_INFINITY);
    }
}

// ---- SixDofConstraint ---------------------------------------------------------------------

namespace {
// A limit row acts once the axis turns toward the limit faster than the solver's error
// correction (erp × room per step: 10 rad/s per radian of room at 50 Hz and Bullet's 0.2)
// would close it. The rows stay while the room is within this reach of the axis' speed, a
// generous bound for steps up to 1/20 s.
constexpr btScalar kLimitLookahead = btScalar(0.25);  // seconds
constexpr btScalar kLimitMinRoom = btScalar(0.05);    // radians
}  // namespace

void SixDofConstraint::getInfo1(btConstraintInfo1* info) {
    btGeneric6DofSpring2Constraint::getInfo1(info);
    const btVector3 relative = m_rbA.getAngularVelocity() - m_rbB.getAngularVelocity();
    for (int i = 0; i < 3; ++i) {
        btRotationalLimitMotor2& limit = m_angularLimits[i];
        if (limit.m_currentLimit != 4) continue;  // locked or free: as Bullet has it
        const btScalar room = btMin(limit.m_currentLimitError, -limit.m_currentLimitErrorHi);
        if (room <= kLimitMinRoom + btFabs(getAxis(i).dot(relative)) * kLimitLookahead) continue;
        limit.m_currentLimit = 0;  // getInfo2 writes no rows for it this step
        info->m_numConstraintRows -= 2;
    }
}

}  // namespace tether::bullet
