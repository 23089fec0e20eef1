#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core/Application.h"

namespace tether::test {
namespace {

TEST(ApplicationTest, OnlyWebLinksReachTheOpener) {
    Application::SetHeadless(true);
    EXPECT_TRUE(Application::OpenURL("https://example.org/page"));
    EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
    EXPECT_FALSE(Application::OpenURL("$(rm -rf ~)"));
    EXPECT_FALSE(Application::OpenURL("https://a\nb"));
    Application::SetHeadless(false);
}

// Polls `done` every few milliseconds for up to five seconds; answers whether it came true.
template <typename Done>
bool WaitFor(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The opener is looked up on PATH, so a stand-in put first on it takes the link: it writes its
// process id and the link it got beside itself, then exits. The game must reap it.
TEST(ApplicationTest, AnOpenedLinkLeavesNoZombieProcess) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(Application::PersistentDataPath()) / "opener";
    fs::create_directories(dir);
    const fs::path opener = dir / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\necho \"$$ $1\" > \"$0.part\" && mv \"$0.part\" \"$0.opened\"\n";
    fs::permissions(opener, fs::perms::owner_all);

    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.string() + ":" + path).c_str(), 1);
    const bool headless = Application::IsHeadless();
    Application::SetHeadless(false);
    const std::string url = "https://example.org/page?a=1&b=$(id)";
    const bool opened = Application::OpenURL(url);
    Application::SetHeadless(headless);
    ::setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(opened);

    pid_t pid = 0;
    std::string received;
    ASSERT_TRUE(WaitFor([&] {
        std::ifstream record(dir / "xdg-open.opened");
        return record >> pid && std::getline(record >> std::ws, received);
    })) << "the stand-in opener never ran";
    EXPECT_EQ(received, url);  // one argument, as it was

    // Running it answers no process, as a zombie its id; reaped it is no child of ours any more.
    siginfo_t info{};
    EXPECT_TRUE(WaitFor([&] { return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD; }))
        << "the opener " << pid << " is left a zombie";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tether::test
