#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "core/JointExt.h"

namespace tether {
namespace {

Quaternion AngleAxis(float degrees, const Vector3& axis) { return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)); }

// Same rotation (q and -q are one rotation).
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
    EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-5f) << "a=(" << a.w << "," << a.x << "," << a.y << "," << a.z
                                                      << ") b=(" << b.w << "," << b.x << "," << b.y << "," << b.z << ")";
}

TEST(JointExt, FrameMapsXToTheAxisAndYToTheSecondaryAxis) {
    const Vector3 axis = glm::normalize(Vector3(0.3f, 1.0f, -0.2f));
    const Vector3 secondary = glm::normalize(Vector3(1.0f, 0.0f, 0.5f));  // not orthogonal on purpose
    const Quaternion frame = JointExt::JointFrameRotation(axis, secondary);
    const Vector3 x = frame * kVector3Right, y = frame * kVector3Up, z = frame * kVector3Forward;
    EXPECT_NEAR(glm::length(x - axis), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(y, axis), 0.0f, 1e-5f);
    EXPECT_GT(glm::dot(y, secondary), 0.0f);  // the secondary axis made orthogonal, same side
    EXPECT_NEAR(glm::length(z - glm::normalize(glm::cross(axis, secondary))), 0.0f, 1e-5f);
}

TEST(JointExt, DriveTargetIsTheWantedTurnExpressedInTheJointFrame) {
    const Vector3 axis{0.0f, 1.0f, 0.0f}, secondary{0.0f, 0.0f, 1.0f};
    const Quaternion start = AngleAxis(20.0f, {1.0f, 2.0f, 0.5f});

    // Turning the body 30 degrees about the joint's axis is a turn about the drive's x (the
    // drive's target is the inverse turn), whether the turn is asked in world or local space.
    const Quaternion turn = AngleAxis(30.0f, axis);
    const Quaternion worldTarget = turn * start;
    const Quaternion world = JointExt::DriveTargetRotation(axis, secondary, worldTarget, start, JointSpace::World);
    ExpectSameRotation(world, AngleAxis(-30.0f, kVector3Right));

    const Quaternion localTarget = start * turn;
    const Quaternion local = JointExt::DriveTargetRotation(axis, secondary, localTarget, start, JointSpace::Local);
    ExpectSameRotation(local, AngleAxis(-30.0f, kVector3Right));
}

TEST(JointExt, StandardFrameLeavesTheRotationAsItIs) {
    // Axis along x and secondary along y: the joint frame is the identity.
    const Quaternion start = AngleAxis(45.0f, {0.0f, 0.0f, 1.0f});
    const Quaternion target = AngleAxis(-10.0f, {1.0f, 1.0f, 0.0f});
    ExpectSameRotation(JointExt::DriveTargetRotation(kVector3Right, kVector3Up, target, start, JointSpace::World),
                       start * glm::inverse(target));
    ExpectSameRotation(JointExt::DriveTargetRotation(kVector3Right, kVector3Up, start, start, JointSpace::Local),
                       kQuaternionIdentity);
}

TEST(JointExt, ParallelAxesGiveAFiniteTarget) {
    const Quaternion q = JointExt::DriveTargetRotation(kVector3Up, kVector3Up, AngleAxis(30.0f, kVector3Up),
                                                       kQuaternionIdentity, JointSpace::World);
    EXPECT_FALSE(glm::any(glm::isnan(glm::vec4(q.x, q.y, q.z, q.w))));
    ExpectSameRotation(q, AngleAxis(-30.0f, kVector3Up));  // the identity frame
}

}  // namespace
}  // namespace tether
