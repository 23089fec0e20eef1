#pragma once
// A small level the autoplayer can win, written over the shipped content's first level: one
// arena on a floor with the shipped player, one robot 8 m in front of it and a saw off to its left, the aim
// panel, and a virtual camera on the player's rig (the drag turns the view the gun fires along). The level starts on its "LevelStart" event, which the test raises as a start
// screen would. Idle, the robot walks up to the player and kills it.
#include <string>

namespace tether::test {

// The first level of the shipped world graph, and the shipped level model's start and fail.
inline constexpr const char* kArenaLevelPath = "scenes/Level01.json";
inline constexpr const char* kLevelStartGuid = "2365b7c1-9b85-4646-91da-6b73bfd95097";
inline constexpr const char* kLevelFailGuid = "3bf035f6-c17c-41d8-a59a-56c47a379740";

// `sawAt` moves the saw, to put it out of the view's reach.
inline std::string ArenaLevel(const std::string& sawAt = "[-2, 1.0, 5]") {
    return std::string(R"({"objects": [
    {"name": "ArenaLevel", "children": [
        {"name": "Arena", "transform": {"position": [0, 3, 4]},
         "components": [{"type": "BoxCollider", "size": [16, 6, 16]},
                        {"type": "LevelSection", "startSection": true, "playerStandPoint": {"ref": "stand"}}],
         "children": [
            {"name": "Stand", "id": "stand", "transform": {"position": [0, -3, -5]}},
            {"template": "templates/Robot.json", "name": "Enemy", "transform": {"position": [0, -3, 3], "rotation": [0, 180, 0]}}]},
        {"name": "Saw", "transform": {"position": )" + sawAt + R"(}, "components": [{"type": "Saw"}],
         "children": [{"name": "Blades", "components": [
            {"type": "BoxCollider", "size": [1.6, 1.6, 0.4]},
            {"type": "DamageDealer", "damage": 35, "damageInterval": 0.25}]}]},
        {"name": "Floor", "transform": {"position": [0, -0.5, 4]}, "components": [{"type": "BoxCollider", "size": [30, 1, 30]}]},
        {"template": "templates/Player.json", "name": "Player"},
        {"name": "View", "components": [{"type": "VirtualCamera"}, {"type": "PlayerCameraLink"}]},
        {"name": "Sections", "components": [{"type": "SectionsManager", "playerMoveDelay": 0.5, "levelStartEvent": {"guid": ")") +
           kLevelStartGuid + R"("}, "levelFailEvent": {"guid": ")" + kLevelFailGuid + R"("}}]}]}]})";
}

}  // namespace tether::test
