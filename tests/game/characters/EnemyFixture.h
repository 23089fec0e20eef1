#pragma once
// On a floor with the rope pool: the shipped robot with the enemy behaviours authored on it as a template would: a walking
// collider on the root, the kinematic walker with its two clips, the follower and combat.
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "game/characters/CharacterCombat.h"
#include "game/characters/CharacterFollower.h"
#include "game/characters/CharacterKinematicRagdoll.h"
#include "tests/game/characters/RopedRobotFixture.h"

namespace tether::test {

// Modules and fields added to the robot's root: CharacterCombat's and CharacterFollower's fields,
// and whether it walks.
struct EnemyAuthoring {
    nlohmann::json combat = {{"attackCloseToTarget", true}, {"attackRadius", 1.2}};
    nlohmann::json follower = {{"fillWithPlayerAtActorActivated", true}};
    bool walker = true;
    // Fields of CharacterKinematicRagdoll besides its collider and clips.
    nlohmann::json walkerFields = nlohmann::json::object();
    // A WeaponHolder object inside the physics rig's left hand.
    bool holderInLeftHand = false;
};

class EnemyFixture : public RopedRobotFixture {
protected:
    // A robot at `position` with the enemy behaviours, its modules initialised (one frame run).
    Character& SpawnEnemy(const Vector3& position = Vector3(0.0f), const EnemyAuthoring& authoring = EnemyAuthoring()) {
        BuildShippedPools();
        nlohmann::json robot;
        std::ifstream(Application::ContentPath() + "/templates/Robot.json") >> robot;
        nlohmann::json& root = robot["object"];
        root["id"] = "robotRoot";
        nlohmann::json& components = root["components"];
        // The shipped robot walks, follows and fights already: these tests author their own.
        nlohmann::json kept = nlohmann::json::array();
        for (const nlohmann::json& c : components)
            if (!IsBehaviour(c.value("type", ""))) kept.push_back(c);
        components = kept;
        if (authoring.walker) {
            components.push_back({{"type", "CapsuleCollider"}, {"radius", 0.3}, {"height", 1.8},
                                  {"center", {0.0, 0.9, 0.0}}});
            nlohmann::json walker = authoring.walkerFields;
            walker["type"] = "CharacterKinematicRagdoll";
            walker["kinematicCollider"] = {{"ref", "robotRoot"}};
            walker["kinematicWalking"] = {{"speed", 1.5}, {"clip", "animation/robot/WalkKinematic.clip.json"}};
            walker["physicsWalkingClip"] = {{"speed", 1.0}, {"clip", "animation/robot/WalkPhysics.clip.json"}};
            components.push_back(walker);
        }
        if (authoring.holderInLeftHand) {
            nlohmann::json* hand = FindObject(root, "PhysicsRig");
            hand = hand ? FindObject(*hand, "LeftHand") : nullptr;
            EXPECT_NE(hand, nullptr);
            if (hand)
                (*hand)["children"].push_back({{"name", "Holder"},
                                               {"transform", {{"position", {0.0, -0.05, 0.0}}}},
                                               {"components", {{{"type", "WeaponHolder"}}}}});
        }
        nlohmann::json follower = authoring.follower;
        follower["type"] = "CharacterFollower";
        components.push_back(follower);
        nlohmann::json combat = authoring.combat;
        combat["type"] = "CharacterCombat";
        components.push_back(combat);
        enemyTemplate.SetObject(robot["object"]);
        GameObject* enemy = Instantiate(enemyTemplate, position, kQuaternionIdentity);
        EXPECT_NE(enemy, nullptr);
        Frames(1);
        return *enemy->GetComponent<Character>();
    }

    static bool IsBehaviour(const std::string& type) {
        return type == "CapsuleCollider" || type == "CharacterKinematicRagdoll" || type == "CharacterFollower" ||
               type == "CharacterCombat";
    }
    // The first object named `name` in the subtree, depth first.
    static nlohmann::json* FindObject(nlohmann::json& object, const std::string& name) {
        if (object.value("name", "") == name) return &object;
        if (auto it = object.find("children"); it != object.end())
            for (nlohmann::json& child : *it)
                if (nlohmann::json* found = FindObject(child, name)) return found;
        return nullptr;
    }

    static CharacterKinematicRagdoll& WalkerOf(Character& c) { return *c.Modules().Get<CharacterKinematicRagdoll>(); }
    static CharacterFollower& FollowerOf(Character& c) { return *c.Modules().Get<CharacterFollower>(); }
    static CharacterCombat& CombatOf(Character& c) { return *c.Modules().Get<CharacterCombat>(); }
    static Rigidbody& RootBodyOf(Character& c) { return *c.GetGameObject().GetComponent<Rigidbody>(); }

    Template enemyTemplate;
};

}  // namespace tether::test
