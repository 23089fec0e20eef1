/*
 * Copies one set of spring and body values onto a rope segment and blends two such sets.
 */
#include "game/player/ForcesConfig.h"

#include <algorithm>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(ForcesConfig) {
    type.Field("springForce", &ForcesConfig::springForce);
    type.Field("springDamper", &ForcesConfig::springDamper);
    type.Field("segementMass", &ForcesConfig::segementMass);
    type.Field("segementDrag", &ForcesConfig::segementDrag);
    type.Field("segementAngularDrag", &ForcesConfig::segementAngularDrag);
}

void ForcesConfig::Apply(Rigidbody& rigidbody, SpringJoint& joint) const {
    joint.SetSpring(springForce);
    joint.SetDamper(springDamper);
    rigidbody.SetMass(segementMass);
    rigidbody.SetDrag(segementDrag);
    rigidbody.SetAngularDrag(segementAngularDrag);
}

ForcesConfig ForcesConfig::Lerp(const ForcesConfig& a, const ForcesConfig& b, float t) {
    // Blending spring forces 200 and 400 at t = 0.25 gives 250; t = 1.5 is cut to 1 and gives 400,
    // never an extrapolated value.
    t = std::clamp(t, 0.0f, 1.0f);
    const auto mix = [t](float x, float y) { return x + (y - x) * t; };
    // The values fill the struct in its declaration order. All are floats, so reordering the
    // fields without changing this list would swap settings without a compile error.
    return {mix(a.springForce, b.springForce), mix(a.springDamper, b.springDamper), mix(a.segementMass, b.segementMass),
            mix(a.segementDrag, b.segementDrag), mix(a.segementAngularDrag, b.segementAngularDrag)};
}

}  // namespace tether
