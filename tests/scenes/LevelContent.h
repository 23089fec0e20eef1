/*
 * Writes the JSON assets of a small world into a content folder, so that scene tests can boot
 * without the shipped levels. The pieces refer to each other by path and by GUID: settings name
 * the init graph and the manager, the manager names the level graph, and the graph's nodes name
 * scene handles that lead to scenes and environments. Connections join passages, so a GUID has to
 * be the same in a handle and in the graph. A separate helper only redirects an existing level
 * progression to the test arenas.
 */
#pragma once
// Small authored worlds for the scene tests: a boot scene, levels L1..Ln each with an environment
// E1..En, their handles, a level graph (looping or ending) and the WorldGraph settings.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/ContentFolder.h"

namespace tether::test {

// In a copy of the shipped content: the level progression plays the two test arenas
// (scenes/TestLevel1.json first), whose environments carry a floor, in place of the shipped levels.
inline void UseTestArenas(ContentFolder& content) {
    const auto path = content.Root() / "graphs/LevelProgression.json";
    // Binary mode keeps the bytes as they are, so nothing but the replaced path changes.
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first argument keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string shipped = "\"graphs/Levels.json\"";
    const auto at = text.find(shipped);
    // The search includes the quotes, so only the whole JSON string matches. A file that could not
    // be read gives an empty text and ends in the failure below, with nothing written.
    if (at == std::string::npos) {
        ADD_FAILURE() << "the level progression does not play graphs/Levels.json";
        return;
    }
    text.replace(at, shipped.size(), "\"graphs/TestLevels.json\"");
    content.Write("graphs/LevelProgression.json", text);
}

// The number is appended as the last digit of the final group, so i must stay within 1 to 9; 10
// would make the group 13 digits long. The leading digits keep level and passage GUIDs apart.
inline std::string LevelGuid(int i) { return "11111111-0000-4000-8000-00000000000" + std::to_string(i); }
inline std::string PassageGuid(int i) { return "22222222-0000-4000-8000-00000000000" + std::to_string(i); }

// Writes the world into `content`. `initChain` lists the boot chain's scenes after Boot
// (e.g. "Extra"); `loop` closes the level chain back to L1.
inline void WriteLevels(ContentFolder& content, int levels, bool loop, bool environments = true,
                        const std::string& initChain = "") {
    std::string build = R"({"type": "BuildList", "scenes": ["scenes/Boot.json", "scenes/Extra.json")";
    // Two levels give Boot, Extra, L1, E1, L2, E2. The environments are listed even when the level
    // handles do not refer to them.
    for (int i = 1; i <= levels; ++i) build += ", \"scenes/L" + std::to_string(i) + ".json\", \"scenes/E" + std::to_string(i) + ".json\"";
    content.Write("build.json", build + "]}");
    content.Write("scenes/Boot.json", R"({"objects": [{"name": "BootRoot"}]})");
    content.Write("scenes/Extra.json", R"({"objects": [{"name": "ExtraRoot"}]})");
    for (const char* name : {"Boot", "Extra"})
        content.Write(std::string("handles/") + name + ".json",
                      std::string(R"({"type": "SceneHandle", "buildPath": "scenes/)") + name +
                          R"(.json", "buildHasRefernece": true, "passages": [{"name": "Entry"}]})");
    std::string nodes;
    for (int i = 1; i <= levels; ++i) {
        const std::string n = std::to_string(i);
        content.Write("scenes/L" + n + ".json", R"({"objects": [{"name": "LevelRoot)" + n + R"("}]})");
        content.Write("scenes/E" + n + ".json", R"({"objects": [{"name": "EnvironmentRoot)" + n + R"("}]})");
        content.Write("handles/E" + n + ".json",
                      R"({"type": "SceneHandle", "buildPath": "scenes/E)" + n + R"(.json", "buildHasRefernece": true})");
        // The environment is either a quoted path or a bare JSON null, which is why the quotes
        // belong to the first branch.
        content.Write("handles/L" + n + ".json",
                      R"({"type": "SceneHandle", "handleGuid": {"guid": ")" + LevelGuid(i) + R"("}, "buildPath": "scenes/L)" +
                          n + R"(.json", "buildHasRefernece": true, "passages": [{"type": "SceneHandlePassage", "guid": ")" + PassageGuid(i) +
                          R"("}], "environment": )" + (environments ? "\"handles/E" + n + ".json\"" : std::string("null")) + "}");
        // For three levels this gives 2, 3, 1 when looping and 2, 3, 0 otherwise. Levels count
        // from 1, so 0 can stand for no connection.
        const int next = i < levels ? i + 1 : (loop ? 1 : 0);
        // The comma goes before every node but the first, as JSON allows none after the last.
        if (!nodes.empty()) nodes += ", ";
        nodes += R"({"sceneHandle": "handles/L)" + n + R"(.json", "connections": [)";
        if (next)
            nodes += R"({"from": {"guid": ")" + PassageGuid(i) + R"("}, "to": {"guid": ")" + PassageGuid(next) + R"("}})";
        nodes += "]}";
    }
    content.Write("graphs/Levels.json", R"({"type": "WorldGraph", "entryNode": {"connection": {"guid": ")" + PassageGuid(1) +
                                            R"("}}, "nodes": [)" + nodes + "]}");
    // The boot chain: Boot, then the listed scenes, by their handles' first passages.
    content.Write("graphs/Init.json", std::string(R"({"type": "WorldGraph", "entryNode": {"connection": {"guid": "33333333-0000-4000-8000-000000000001"}}, "nodes": [)") +
        R"({"sceneHandle": "handles/BootInit.json", "connections": [)" +
        (initChain.empty() ? "" : R"({"from": {"guid": "33333333-0000-4000-8000-000000000001"}, "to": {"guid": "33333333-0000-4000-8000-000000000002"}})") +
        "]}" + (initChain.empty() ? "" : R"(, {"sceneHandle": "handles/ExtraInit.json"})") + "]}");
    // The passage GUIDs of these two handles must equal the ones written into the init graph
    // above, or its entry and connection would point at nothing.
    content.Write("handles/BootInit.json", R"({"type": "SceneHandle", "buildPath": "scenes/Boot.json", "buildHasRefernece": true,
        "passages": [{"type": "SceneHandlePassage", "guid": "33333333-0000-4000-8000-000000000001"}]})");
    content.Write("handles/ExtraInit.json", R"({"type": "SceneHandle", "buildPath": "scenes/Extra.json", "buildHasRefernece": true,
        "passages": [{"type": "SceneHandlePassage", "guid": "33333333-0000-4000-8000-000000000002"}]})");
    // The references carry their values in place, so this world needs no data model asset.
    content.Write("managers/Levels.json", R"({"type": "WorldGraphManager", "worldGraph": "graphs/Levels.json", "loadFromSave": true,
        "references": {"nextLevelGUID": {"mode": "Value", "value": ""}, "completedLevelsCount": {"mode": "Value", "value": 0},
                       "currentLevelNumber": {"mode": "Value", "value": 0}}})");
    // Tests that register settings made in code remove this file before they boot.
    content.Write("settings/WorldGraph.json", R"({"type": "WorldGraphProjectSettings", "executeInitSequence": true,
        "initGraph": "graphs/Init.json", "useGraphManagers": true, "managers": ["managers/Levels.json"]})");
}

}  // namespace tether::test
