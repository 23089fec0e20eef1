#include "engine/physics/SpringJoint.h"

#include <cmath>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/SoftConstraints.h"

#include "engine/reflect/Serializer.h"

namespace tether {

namespace {
float NonNegative(float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; }
}  // namespace

void SpringJoint::SetSpring(float spring) {
    spring = NonNegative(spring);
    if (_spring == spring) return;
    _spring = spring;
    MarkSettingsChanged();
}

void SpringJoint::SetDamper(float damper) {
    damper = NonNegative(damper);
    if (_damper == damper) return;
    _damper = damper;
    MarkSettingsChanged();
}

void SpringJoint::SetMinDistance(float distance) {
    distance = NonNegative(distance);
    if (_minDistance == distance) return;
    _minDistance = distance;
    MarkSettingsChanged();
}

void SpringJoint::SetMaxDistance(float distance) {
    distance = NonNegative(distance);
    if (_maxDistance == distance) return;
    _maxDistance = distance;
    MarkSettingsChanged();
}

void SpringJoint::SetTolerance(float tolerance) {
    tolerance = NonNegative(tolerance);
    if (_tolerance == tolerance) return;
    _tolerance = tolerance;
    MarkSettingsChanged();
}

void SpringJoint::CreateConstraints(const Frames& f, std::vector<std::unique_ptr<btTypedConstraint>>& out) {
    out.push_back(std::make_unique<bullet::SpringDistanceConstraint>(*f.bodyA, *f.bodyB, bullet::ToBt(f.pivotA),
                                                                     bullet::ToBt(f.pivotB)));
}

void SpringJoint::ApplySettings() {
    if (Constraints().empty()) return;
    auto& c = static_cast<bullet::SpringDistanceConstraint&>(*Constraints().front());
    c.SetRow(bullet::SoftRow{_spring, _damper, SIMD_INFINITY});
    c.SetLimits(_minDistance, _maxDistance, _tolerance);
}

TETHER_REGISTER(SpringJoint) {
    type.Field("spring", &SpringJoint::_spring);
    type.Field("damper", &SpringJoint::_damper);
    type.Field("minDistance", &SpringJoint::_minDistance);
    type.Field("maxDistance", &SpringJoint::_maxDistance);
    type.Field("tolerance", &SpringJoint::_tolerance);
}

}  // namespace tether
