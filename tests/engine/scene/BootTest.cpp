/*
 * Checks the order in which booting runs the startup hooks, reads the settings assets and opens
 * the first scene of the build list. Three hooks append what they can see to a shared list, and
 * the first test switches that recording on just around its own boot. The second test writes no
 * fixture files and expects the content it finds to boot without a logged error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Startup.h"
#include "engine/scene/Boot.h"
#include "tests/engine/scene/SceneTestTypes.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

std::vector<std::string> gStages;
bool gRecording = false;

// What each stage sees of the settings assets and of the first scene.
void Record(const char* stage) {
    // The hooks belong to the whole program, so a boot in another test would otherwise add lines
    // too.
    if (!gRecording) return;
    std::string line = stage;
    line += BootSettings::sInstance ? " settings" : " no-settings";
    line += GameObject::Find("FirstObject") ? " scene" : " no-scene";
    gStages.push_back(line);
}

TETHER_STARTUP_HOOK(A, BootTestStageA) { Record("A"); }
TETHER_STARTUP_HOOK(B, BootTestStageB) { Record("B"); }
TETHER_STARTUP_HOOK(C, BootTestStageC) { Record("C"); }

class BootTest : public EngineTest {};

TEST_F(BootTest, RunsTheStagesAroundSettingsAndTheFirstScene) {
    ContentFolder content;
    content.Write("build.json", R"({"type": "BuildList", "scenes": ["scenes/Start.json", "scenes/Other.json"]})");
    content.Write("scenes/Start.json", R"({"objects": [{"name": "FirstObject", "components": [{"type": "Marker"}]}]})");
    content.Write("settings/Game.json", R"({"type": "BootSettings", "level": 3})");
    // A static pointer outlives a test; one left over would make stage A report settings.
    BootSettings::sInstance = nullptr;
    gStages.clear();
    gRecording = true;
    Scene* first = Boot();
    gRecording = false;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetBuildIndex(), 0);
    EXPECT_EQ(engine->GetActiveScene(), first);
    EXPECT_EQ(gStages, (std::vector<std::string>{"A no-settings no-scene", "B settings no-scene", "C settings scene"}));
    ASSERT_NE(BootSettings::sInstance, nullptr);
    EXPECT_EQ(BootSettings::sInstance->level, 3);
}

TEST_F(BootTest, ShippedContentBoots) {
    const LogCapture log(LogLevel::Error);
    Scene* first = Boot();
    ASSERT_NE(first, nullptr) << log.All();
    EXPECT_EQ(first->GetPath(), "scenes/Boot.json");
    EXPECT_TRUE(log.Empty()) << log.All();
}

}  // namespace
}  // namespace tether::test
