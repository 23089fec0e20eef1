#pragma once
#include "engine/physics/Joint.h"

namespace tether {

// Holds the two bodies in the pose they had when the joint was set up.
class FixedJoint : public Joint {
    TETHER_TYPE(FixedJoint, Joint)

protected:
    void CreateConstraints(const Frames& frames, std::vector<std::unique_ptr<btTypedConstraint>>& out) override;
};

}  // namespace tether
