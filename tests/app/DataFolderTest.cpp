#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/DataFolderLock.h"

extern char** environ;

namespace tether::app {
namespace {

namespace fs = std::filesystem;

struct GameRun {
    int status = -1;
    std::string err;
};

// Runs the game headless for a few frames on `data`; its exit status and what it wrote to stderr.
GameRun RunGame(const fs::path& data) {
    const fs::path errFile = data.parent_path() / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {TETHER_EXE, "--headless", "--frames", "3", "--data-dir", data.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    GameRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, TETHER_EXE, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(errFile);
    run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

// Two processes on one data folder: while the first holds it, a second game says so and exits
// without touching the first's files (its temporary write in progress, its log).
TEST(DataFolderTest, ASecondGameOnOneDataFolderSaysSoAndExits) {
    const fs::path data = fs::path(Application::PersistentDataPath()) / "shared" / "data";
    const fs::path temporary = data / "saves" / "save" / "progress.save.tmp-1-1-abcdef01";
    fs::create_directories(temporary.parent_path());
    std::ofstream(temporary) << "a write in progress";
    std::ofstream(data / "tether.log") << "the first game's log\n";
    const auto logSize = fs::file_size(data / "tether.log");

    DataFolderLock first;
    std::string error;
    ASSERT_TRUE(first.Acquire(data.string(), error)) << error;
    const GameRun second = RunGame(data);
    EXPECT_EQ(second.status, 1) << second.err;
    EXPECT_NE(second.err.find("tether: another game is running on the data folder '" + data.string() + "'"),
              std::string::npos)
        << second.err;
    EXPECT_NE(second.err.find("(process " + std::to_string(::getpid()) + ")"), std::string::npos) << second.err;
    EXPECT_TRUE(fs::exists(temporary));
    EXPECT_EQ(fs::file_size(data / "tether.log"), logSize);

    // Once the first is gone, the folder is the next game's: it sweeps what is left and plays.
    first.Release();
    const GameRun next = RunGame(data);
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_FALSE(fs::exists(temporary));
}

}  // namespace
}  // namespace tether::app
