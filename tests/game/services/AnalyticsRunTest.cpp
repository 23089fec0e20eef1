// The real game, run headless on the shipped content with its first level replaced: what it
// leaves in analytics/events.jsonl.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"

extern char** environ;

namespace tether::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One arena whose robot stands in a death pit: it dies in the first physics step, which clears
// the only section, and the sections manager completes the level a tenth of a second later.
constexpr const char* kWonLevel = R"({"objects": [{"name": "WonLevel", "children": [
    {"name": "Arena", "transform": {"position": [0, 3, 4]},
     "components": [{"type": "BoxCollider", "size": [16, 6, 16]}, {"type": "LevelSection", "startSection": true}],
     "children": [{"template": "templates/Robot.json", "name": "Robot", "transform": {"position": [0, -3, 0]}}]},
    {"name": "Pit", "transform": {"position": [0, 1, 4]},
     "components": [{"type": "Rigidbody"}, {"type": "BoxCollider", "size": [4, 2, 4]}, {"type": "DeathWall"}]},
    {"name": "Sections", "components": [{"type": "SectionsManager", "playerMoveDelay": 0.1}]}]}]})";

// The player stands in an arena a metre and a half from a robot that strikes it: its first
// swing kills the player, which fails the level.
constexpr const char* kLostLevel = R"({"objects": [{"name": "LostLevel", "children": [
    {"name": "Arena", "transform": {"position": [0, 3, 4]},
     "components": [{"type": "BoxCollider", "size": [16, 6, 16]},
                    {"type": "LevelSection", "startSection": true, "playerStandPoint": {"ref": "stand"}}],
     "children": [{"name": "Stand", "id": "stand", "transform": {"position": [0, -3, -5]}},
                  {"template": "templates/StrikingRobot.json", "name": "Robot",
                   "transform": {"position": [0, -3, -3.5], "rotation": [0, 180, 0]}}]},
    {"template": "templates/Player.json", "name": "Player"},
    {"name": "Sections", "components": [{"type": "SectionsManager"}]}]}]})";

class AnalyticsRunTest : public ::testing::Test {
protected:
    AnalyticsRunTest() : root(fs::path(Application::PersistentDataPath()) / "run") {
        fs::create_directories(content);
        fs::copy(Application::ContentPath(), content, fs::copy_options::recursive);
        // The level progression plays the test arenas, whose first this test rewrites.
        json progression;
        std::ifstream(content / "graphs" / "LevelProgression.json") >> progression;
        progression["worldGraph"] = "graphs/TestLevels.json";
        std::ofstream(content / "graphs" / "LevelProgression.json") << progression.dump(2);
    }

    // The shipped robot, made to take the player as its target from the start rather than when
    // its section's actors are activated (nothing activates them in a headless run), and to
    // strike from two metres.
    void WriteStrikingRobot() {
        json robot;
        std::ifstream(content / "templates" / "Robot.json") >> robot;
        robot.erase("guid");  // a file of its own, not a second Robot.json
        int edited = 0;
        for (json& component : robot["object"]["components"]) {
            if (component["type"] == "CharacterFollower") {
                component["fillWithPlayerAtStart"] = true;
                ++edited;
            } else if (component["type"] == "CharacterCombat") {
                component["attackCloseToTarget"] = true;
                component["attackRadius"] = 2.0;
                component["leftHandConfig"]["attackWithoutWeapon"] = true;
                ++edited;
            }
        }
        ASSERT_EQ(edited, 2) << "the shipped robot has a follower and combat";
        std::ofstream(content / "templates" / "StrikingRobot.json") << robot.dump(1);
    }

    // Runs the game headless for `frames` frames; its exit status.
    int Run(int frames) {
        const std::string exe = TETHER_EXE;
        std::vector<std::string> args = {exe, "--headless", "--frames", std::to_string(frames), "--content", content.string(),
                                         "--data-dir", data.string()};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const fs::path output = root / "output.txt";
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        int status = -1;
        if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
        std::ifstream in(output);
        log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The records, each without its time; `frames` gets their frames.
    std::vector<json> Records(std::vector<unsigned>* frames = nullptr) const {
        std::vector<json> records;
        std::ifstream in(data / "analytics" / "events.jsonl");
        for (std::string line; std::getline(in, line);) {
            json record = json::parse(line);
            if (frames) frames->push_back(record["frame"].get<unsigned>());
            record.erase("time");
            record.erase("frame");
            records.push_back(std::move(record));
        }
        return records;
    }

    fs::path root;
    fs::path content = root / "content";
    fs::path data = root / "data";
    std::string log;
};

TEST_F(AnalyticsRunTest, AWonLevelLeavesItsStartItsWinAndItsStats) {
    std::ofstream(content / "scenes" / "TestLevel1.json") << kWonLevel;
    ASSERT_EQ(Run(90), 0) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    std::vector<unsigned> frames;
    const std::vector<json> records = Records(&frames);
    // The first level shows the number of levels completed before it: 0.
    const std::vector<json> expected = {
        {{"service", "publisher"}, {"event", "initialised"}},
        {{"service", "publisher"}, {"event", "level_started"}, {"level", 1}},
        {{"service", "analytics"}, {"event", "progression"}, {"status", "start"}, {"progression", "level_1"}},
        {{"service", "publisher"}, {"event", "level_completed"}, {"level", 1}, {"success", true}},
        {{"service", "analytics"}, {"event", "progression"}, {"status", "complete"}, {"progression", "level_1"}},
        {{"service", "analytics"}, {"event", "design"}, {"id", "level_stats"},
         {"fields", {{"level", 1}, {"robots_killed", 1}, {"ropes_fired", 0}}}},
    };
    ASSERT_EQ(records, expected) << log;
    // The level started before the publisher was ready: its start was held until then.
    EXPECT_NE(log.find("After level loaded. Handle TestLevel1"), std::string::npos) << log;
    EXPECT_EQ(frames[1], frames[0]) << "held events go in the frame in which the publisher is ready";

    // A second run on the same data folder appends: the saved progress starts the next level,
    // level 2 (the second test arena, which nobody wins here).
    ASSERT_EQ(Run(90), 0) << log;
    std::vector<json> again = Records();
    ASSERT_GT(again.size(), expected.size()) << log;
    EXPECT_EQ(std::vector<json>(again.begin(), again.begin() + expected.size()), expected);
    again.erase(again.begin(), again.begin() + expected.size());
    EXPECT_EQ(again, (std::vector<json>{
                         {{"service", "publisher"}, {"event", "initialised"}},
                         {{"service", "publisher"}, {"event", "level_started"}, {"level", 2}},
                         {{"service", "analytics"}, {"event", "progression"}, {"status", "start"}, {"progression", "level_2"}},
                     }));
}

TEST_F(AnalyticsRunTest, ALevelLostToARobotsStrikeLeavesItsStartAndItsFailure) {
    WriteStrikingRobot();
    std::ofstream(content / "scenes" / "TestLevel1.json") << kLostLevel;
    ASSERT_EQ(Run(180), 0) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    ASSERT_EQ(Records(), (std::vector<json>{
                             {{"service", "publisher"}, {"event", "initialised"}},
                             {{"service", "publisher"}, {"event", "level_started"}, {"level", 1}},
                             {{"service", "analytics"}, {"event", "progression"}, {"status", "start"}, {"progression", "level_1"}},
                             {{"service", "publisher"}, {"event", "level_completed"}, {"level", 1}, {"success", false}},
                             {{"service", "analytics"}, {"event", "progression"}, {"status", "fail"}, {"progression", "level_1"}},
                         }))
        << log;
}

}  // namespace
}  // namespace tether::test
