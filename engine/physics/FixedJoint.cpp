/*
 * Holds two bodies rigidly together with one Bullet fixed constraint, built from each body's pivot
 * and basis.
 */
#include "engine/physics/FixedJoint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletConvert.h"

namespace tether {

void FixedJoint::CreateConstraints(const Frames& f, std::vector<std::unique_ptr<btTypedConstraint>>& out) {
    out.push_back(std::make_unique<btFixedConstraint>(*f.bodyA, *f.bodyB, bullet::ToBt(f.pivotA, f.basisA),
                                                      bullet::ToBt(f.pivotB, f.basisB)));
}

// Registers the type without fields of its own.
TETHER_REGISTER(FixedJoint) {}

}  // namespace tether
