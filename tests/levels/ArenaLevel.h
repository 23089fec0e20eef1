#pragma once
// A small level the autoplayer can win, written over the shipped content's first level: one
// arena with the shipped player, one robot 8 m in front of it and a saw off to its left, the aim
// panel, and a virtual camera on the player's rig (the drag turns the view the gun fires along). The level starts on its "LevelStart" event, which the test raises as a start
// screen would. Idle, the robot walks up to the player and kills it.
#include <string>

namespace tether::test {

inline constexpr const char* kArenaLevelPath = "scenes/TestLevel1.json";
inline constexpr const char* kArenaLevelStartGuid = "5e1a7c3b-2d4f-4e6a-9b8c-0f1e2d3c4b5a";

inline std::string ArenaLevelModel() {
    return std::string(R"({"type": "DataModel", "members": [{"type": "VoidEvent", "guid": ")") + kArenaLevelStartGuid +
           R"(", "name": "LevelStart"}]})";
}

inline std::string ArenaLevel() {
    return std::string(R"({"objects": [
    {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
    {"name": "Canvas", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Canvas", "referenceResolution": [720, 1280], "matchWidthOrHeight": 0.5}],
     "children": [
        {"name": "AimPanel", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Image", "color": {"r": 0, "g": 0, "b": 0, "a": 0}, "raycastTarget": true},
            {"type": "AimInputPanel"}]}]},
    {"name": "ArenaLevel", "children": [
        {"name": "Arena", "transform": {"position": [0, 3, 4]},
         "components": [{"type": "BoxCollider", "size": [16, 6, 16]},
                        {"type": "LevelSection", "startSection": true, "playerStandPoint": {"ref": "stand"}}],
         "children": [
            {"name": "Stand", "id": "stand", "transform": {"position": [0, -3, -5]}},
            {"template": "templates/Robot.json", "name": "Enemy", "transform": {"position": [0, -3, 3], "rotation": [0, 180, 0]}}]},
        {"name": "Saw", "transform": {"position": [-3, 1.0, 5]}, "components": [{"type": "Saw"}],
         "children": [{"name": "Blades", "components": [
            {"type": "BoxCollider", "size": [1.6, 1.6, 0.4]},
            {"type": "DamageDealer", "damage": 35, "damageInterval": 0.25}]}]},
        {"template": "templates/Player.json", "name": "Player"},
        {"name": "View", "components": [{"type": "VirtualCamera"}, {"type": "PlayerCameraLink"}]},
        {"name": "Sections", "components": [{"type": "SectionsManager", "playerMoveDelay": 0.5, "levelStartEvent": {"guid": ")") +
           kArenaLevelStartGuid + R"("}}]}]}]})";
}

}  // namespace tether::test
