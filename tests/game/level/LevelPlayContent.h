#pragma once
// A copy of the shipped content for tests that boot an authored level: the level progression
// plays the test arenas, and models/LevelPlay.json holds the level-start event that the
// level's sections manager waits for.
#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "tests/scenes/LevelContent.h"
#include "tests/support/ContentFolder.h"

namespace tether::test {

inline constexpr const char* kLevelStartGuid = "5e1a7c3b-2d4f-4e6a-9b8c-0f1e2d3c4b5a";

inline void CopyShippedContentForLevelPlay(ContentFolder& content) {
    std::filesystem::copy(Application::ContentPath(), content.Root(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    UseTestArenas(content);
    content.Write("models/LevelPlay.json", std::string(R"({"type": "DataModel", "members": [{"type": "VoidEvent", "guid": ")") +
                                               kLevelStartGuid + R"(", "name": "LevelStart"}]})");
}

}  // namespace tether::test
