#include "engine/core/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

extern char** environ;

namespace tether {

void Screen::SetSize(int width, int height) {
    if (width > 0 && height > 0) {
        _width = width;
        _height = height;
    }
}

bool Application::SetPersistentDataPath(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) {
        Log::Error("Cannot create the data folder " + path + ": " + ec.message());
        return false;
    }
    // The folder held already is kept: a second lock of it would be refused by the first.
    const bool held = _dataFolderLock.Held() && std::filesystem::equivalent(path, _dataFolderLock.Folder(), ec);
    std::string problem;
    if (!held && !_dataFolderLock.Acquire(path, problem)) {
        _dataFolderLock.Release();
        _dataPath = path;
        Log::OpenFile("");
        Log::Error(problem + "; this game reads its saves but writes nothing there");
        return false;
    }
    _dataPath = path;
    if (!Log::OpenFile((std::filesystem::path(path) / "tether.log").string()))
        Log::Warning("Cannot open the log file in " + path);
    return true;
}

void Application::NotifyPause(bool paused) {
    _paused = paused;
    if (Engine* e = Engine::TryCurrent()) e->BroadcastApplicationPause(paused);
}

void Application::NotifyFocus(bool focused) {
    _focused = focused;
    if (Engine* e = Engine::TryCurrent()) e->BroadcastApplicationFocus(focused);
}

void Application::NotifyQuit() {
    if (Engine* e = Engine::TryCurrent()) e->BroadcastApplicationQuit();
}

bool Application::OpenURL(const std::string& url) {
    // The link goes to the opener as one argument, never through a shell, and only web links
    // are passed: a crafted link cannot run a command or open a local file.
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web || url.find_first_of("\r\n") != std::string::npos) {
        Log::Warning("Refused to open a link that is not an http(s) address: " + url);
        return false;
    }
    if (IsHeadless()) {
        Log::Info("Would open " + url + " (headless)");
        return true;
    }
    char opener[] = "xdg-open";
    std::string arg = url;
    char* argv[] = {opener, arg.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("No link opener (xdg-open) found for " + url);
        return false;
    }
    // Someone must reap the opener or it stays a zombie until the game exits. It may run for
    // long (some wait for the browser), so a detached thread waits for that one process: the
    // game never blocks, and no other child's exit status is taken.
    try {
        std::thread([pid] {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error& e) {
        Log::Warning(std::string("Cannot wait for the link opener: ") + e.what());
    }
    return true;
}

void Application::Reset() {
    _targetFrameRate = -1;
    _quitRequested = false;
    _paused = false;
    _focused = true;
}

}  // namespace tether
