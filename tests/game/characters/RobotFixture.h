#pragma once
// A running engine with the tween engines (health timers need them) and the shipped effect
// pools, a floor, and the shipped robot template placed on it.
#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/characters/ActiveRagdoll.h"
#include "game/characters/BoneComponent.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterKinematicRagdoll.h"
#include "game/characters/DamagableCharacter.h"
#include "game/characters/RigController.h"
#include "pooling/PoolingProjectSettings.h"
#include "tests/support/EngineTest.h"
#include "tweening/TweenEngines.h"
#include "tweening/TweeningProjectSettings.h"

namespace tether::test {

class RobotFixture : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _tweening.Register();
        TweenEngines::InitRuntimeEngines();
    }

    // The pools the game builds at boot, on the content the robots load from: the shipped
    // robot's hit and death effects come from them.
    void BuildShippedPools() {
        if (_poolsBuilt) return;
        auto* pools = AssetDatabase::Main().Load<PoolingProjectSettings>("settings/Pooling.json");
        ASSERT_NE(pools, nullptr);
        pools->Init();
        _poolsBuilt = true;
    }

    // A static floor whose top is at height 0.
    void MakeFloor() {
        GameObject& floor = GameObject::Create("Floor");
        floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<BoxCollider>().SetSize({40.0f, 1.0f, 40.0f});
    }

    // A robot standing at `position`, its modules initialised (one frame run). The shipped robot
    // starts as a kinematic walker; unless `walking`, it is made the physics ragdoll it turns into
    // at its first hit or rope.
    Character& SpawnRobot(const Vector3& position = Vector3(0.0f), float scale = 1.0f, bool walking = false) {
        BuildShippedPools();
        if (!robotTemplate) robotTemplate = AssetDatabase::Main().Load<Template>("templates/Robot.json");
        EXPECT_NE(robotTemplate, nullptr);
        // The robot reads its size when it wakes: a scaled robot is placed in a scaled holder.
        GameObject* robot = nullptr;
        if (scale == 1.0f) {
            robot = Instantiate(*robotTemplate, position, kQuaternionIdentity);
        } else {
            GameObject& holder = GameObject::Create("Holder");
            holder.GetTransform().SetPosition(position);
            holder.GetTransform().SetLocalScale(Vector3(scale));
            robot = Instantiate(*robotTemplate, &holder.GetTransform());
        }
        EXPECT_NE(robot, nullptr);
        Frames(1);
        Character& character = *robot->GetComponent<Character>();
        if (!walking)
            if (auto* walker = character.Modules().Get<CharacterKinematicRagdoll>()) walker->SetKinematicEnabled(false);
        return character;
    }

    static ActiveRagdoll& RagdollOf(Character& c) { return *c.Ragdoll(); }
    static RigController& PhysicsRigOf(Character& c) { return *c.Ragdoll()->PhysicsRig(); }
    static DamagableCharacter& HealthOf(Character& c) { return *c.Modules().Get<DamagableCharacter>(); }
    static BoneComponent& BoneOf(Character& c, HumanBone bone) {
        BoneComponent* component = nullptr;
        EXPECT_TRUE(PhysicsRigOf(c).TryGetBoneComponent(bone, component)) << HumanBoneName(bone);
        return *component;
    }
    static Transform& BoneTransform(Character& c, HumanBone bone) { return BoneOf(c, bone).GetTransform(); }

    // Frames of the 60 fps fixed frame time covering about `seconds`.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f)); }

    const Template* robotTemplate = nullptr;

private:
    TweeningProjectSettings _tweening;
    bool _poolsBuilt = false;
};

}  // namespace tether::test
