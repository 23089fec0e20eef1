/*
 * Puts one small leg template over boxes of different height and tilt and checks when the planter
 * takes hold of the foot. Each case builds its own ground and leg copy, runs two frames, then
 * reads the IK weight and, for a planted foot, the pose of the IK target. The cases share one
 * scene, so each clears its objects before the next.
 */
#include <gtest/gtest.h>

#include "engine/animation/MultiParentConstraint.h"
#include "engine/animation/TwoBoneIKConstraint.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "engine/physics/BoxCollider.h"
#include "game/characters/AnimationRiggingFootPlanter.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/EngineTest.h"

namespace tether::test {
namespace {

// An animated foot at height 0.05 whose reference and IK constraints the planter drives.
constexpr const char* kLeg = R"({"type": "Template", "object": {"name": "Leg", "children": [
    {"name": "Foot", "id": "foot", "transform": {"position": [0, 0.05, 0]}},
    {"name": "Target", "id": "target"},
    {"name": "Constraints", "components": [
        {"type": "MultiParentConstraint", "id": "ref", "constrainedObject": {"ref": "foot"}},
        {"type": "TwoBoneIKConstraint", "id": "ik", "target": {"ref": "target"}, "weight": 0.5}]},
    {"name": "Planter", "components": [{"type": "AnimationRiggingFootPlanter",
        "footRefConstraint": {"ref": "ref"}, "footIK": {"ref": "ik"}, "raycastPoint": {"ref": "foot"}}]}]}})";

using FootPlanter = EngineTest;

TEST_F(FootPlanter, PlantsTheFootOnlyOnGroundAboveItsAnimatedHeight) {
    struct Case {
        const char* name;
        float groundTop;
        float slopeDegrees;
        bool planted;
    };
    const Case cases[] = {
        {"ground well below the foot", -0.3f, 0.0f, false},
        {"a step under the foot", 0.2f, 0.0f, true},
        {"a sloped step", 0.2f, 20.0f, true},
        {"no ground in reach", -3.0f, 0.0f, false},
    };
    ContentFolder content;
    content.Write("Leg.json", kLeg);
    const Template* leg = content.Assets().Load<Template>("Leg.json");
    ASSERT_NE(leg, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& ground = GameObject::Create("Ground");
        // The box is centred half a unit below its top. Tilting turns it about that centre, so at
        // 20 degrees the surface above the centre is at 0.2 - 0.5 + 0.5 / cos 20, about 0.232.
        ground.GetTransform().SetPositionAndRotation({0.0f, c.groundTop - 0.5f, 0.0f},
                                                     AngleAxis(c.slopeDegrees, kVector3Right));
        ground.AddComponent<BoxCollider>();
        GameObject& copy = *Instantiate(*leg);
        Frames(2);  // the collider joins the world at the first step
        auto& ik = *copy.GetComponentInChildren<TwoBoneIKConstraint>();
        auto& planter = *copy.GetComponentInChildren<AnimationRiggingFootPlanter>();
        EXPECT_EQ(copy.GetComponentInChildren<MultiParentConstraint>()->GetWeight(), 1.0f);
        EXPECT_NEAR(planter.GetTransform().GetPosition().y, 0.05f, 1e-5f);  // follows the animated foot
        // The template starts this weight at 0.5, so either result shows that the planter wrote
        // it.
        EXPECT_EQ(ik.GetWeight(), c.planted ? 1.0f : 0.0f);
        if (c.planted) {
            const Transform& target = *ik.GetTarget();
            // Measured from the hit, since a tilted top is not at groundTop. On the flat step the
            // target is at 0.2 + 0.11 = 0.31.
            EXPECT_NEAR(target.GetPosition().y, planter.LastHitPoint().y + 0.11f, 1e-4f);
            // Compares only the up axes; a turn about the ground's normal would pass.
            EXPECT_NEAR(glm::dot(target.Up(), AngleAxis(c.slopeDegrees, kVector3Right) * kVector3Up), 1.0f, 1e-4f);
        }
        // A sloped step left behind would still be under the foot in the last case, which expects
        // no ground.
        Destroy(&copy);
        Destroy(&ground);
        Frames(1);
    }
}

}  // namespace
}  // namespace tether::test
