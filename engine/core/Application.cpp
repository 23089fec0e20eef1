/*
 * Keeps process-wide screen and application state and passes platform events on to the current
 * engine, if there is one. Setting the data folder also moves its lock and the log file.
 */
#include "engine/core/Application.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace tether {

// A size with a zero or negative side is ignored and the last good one stays.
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
        // A lock still held on the former folder goes too, so OwnsPersistentDataPath answers false
        // for the folder now in use.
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

// The flag changes before the broadcast, so a component that asks IsPaused in its callback gets
// the new value.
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
    // Only web links are passed: a crafted link cannot run a command or open a local file.
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web || url.find_first_of("\r\n") != std::string::npos) {
        Log::Warning("Refused to open a link that is not an http(s) address: " + url);
        return false;
    }
    if (IsHeadless()) {
        Log::Info("Would open " + url + " (headless)");
        return true;
    }
    return Platform::OpenLink(url);
}

// The data folder, its lock, the content path and the headless flag keep their values.
void Application::Reset() {
    _targetFrameRate = -1;
    _quitRequested = false;
    _paused = false;
    _focused = true;
}

}  // namespace tether
