// Characters authored in a private content folder: a one-bone enemy and broken set-ups.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/game/characters/RobotFixture.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

// One physics bone, the hips; `hipsJoint` is the joint component entry of the hips, or "".
std::string TinyEnemy(const std::string& hipsJoint, float maxHealth) {
    // The one Rig object serves as both the physics and the animation rig, so a single Hips child
    // is enough. Component order counts: DamagableCharacter follows ActiveRagdoll, and the test
    // without a joint relies on the ragdoll failing first.
    return R"({"type": "Template", "object": {"name": "Tiny", "components": [
        {"type": "Character"}, {"type": "Rigidbody", "useGravity": false},
        {"type": "ActiveRagdoll", "physicsRig": {"ref": "rig"}, "animationRig": {"ref": "rig"}},
        {"type": "DamagableCharacter", "maxHealth": )" +
           std::to_string(maxHealth) + R"(}],
      "children": [{"name": "Rig", "id": "rig",
        "components": [{"type": "Animator", "rig": "Tiny.rig.json"},
                       {"type": "RigController", "attachBoneComponents": true, "physicsMimicingIgnoreList": ["Hips"]}],
        "children": [{"name": "Hips", "transform": {"position": [0, 30, 0]},
          "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"})" +
           (hipsJoint.empty() ? "" : ", " + hipsJoint) + R"(]}]}]}})";
}

constexpr const char* kWorldJoint = R"({"type": "ConfigurableJoint", "configuredInWorldSpace": true})";

class TinyCharacter : public RobotFixture {
protected:
    // The rig file is written before the template that names it is loaded. One frame runs before
    // the return, so the tests read a character whose initialisation pass is over. Returns null if
    // the template did not load.
    Character* Spawn(const std::string& hipsJoint, float maxHealth = 100.0f) {
        content.Write("Tiny.rig.json", R"({"type": "HumanRig", "bones": [{"bone": "Hips", "path": "Hips"}]})");
        content.Write("templates/Tiny.json", TinyEnemy(hipsJoint, maxHealth));
        const Template* tiny = content.Assets().Load<Template>("templates/Tiny.json");
        EXPECT_NE(tiny, nullptr);
        GameObject* object = tiny ? Instantiate(*tiny) : nullptr;
        Frames(1);
        return object ? object->GetComponent<Character>() : nullptr;
    }

    ContentFolder content;
};

TEST_F(TinyCharacter, OneCountedBoneRoundsToNoShareAndItsBreakKills) {
    Character* tiny = Spawn(kWorldJoint);
    ASSERT_NE(tiny, nullptr);
    DamagableCharacter& health = HealthOf(*tiny);
    // With a single bone the weight comes out infinite rather than 100, yet the break below must
    // leave health at exactly 0, not at minus infinity.
    EXPECT_EQ(health.OneBoneHPWeight(), std::numeric_limits<float>::infinity());
    BoneOf(*tiny, HumanBone::Hips).OnJointBreak(10.0f);
    EXPECT_TRUE(health.Dead());
    EXPECT_EQ(health.CurrentHealth(), 0.0f);
}

TEST_F(TinyCharacter, NoMaximumHealthReadsAsEmpty) {
    Character* tiny = Spawn(kWorldJoint, 0.0f);
    ASSERT_NE(tiny, nullptr);
    // A plain 0 / 0 would give NaN, which equals nothing, so a zero maximum needs a defined result
    // of 0.
    EXPECT_EQ(HealthOf(*tiny).HealthNormalized(), 0.0f);
}

TEST_F(TinyCharacter, PhysicsHipsWithoutAJointStopsTheRagdollsInitialisation) {
    // The capture has to exist before the spawn, because the exception is logged during it. The
    // failure does not end the spawn: a character still comes back, and one line in the log means
    // one report.
    const LogCapture exceptions(LogLevel::Exception);
    Character* tiny = Spawn("");
    ASSERT_NE(tiny, nullptr);
    ASSERT_EQ(exceptions.Lines().size(), 1u) << exceptions.All();
    EXPECT_TRUE(exceptions.Has("Attach ConfigurableJoint to physics hips in order for balance to work")) << exceptions.All();
    // The pass stopped there: the damage module after the ragdoll got no LateInit.
    EXPECT_EQ(HealthOf(*tiny).OneBoneHPWeight(), 0.0f);
}

}  // namespace
}  // namespace tether::test
