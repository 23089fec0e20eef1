#include "engine/platform/Platform.h"

#include <execinfo.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace tether {

bool Platform::IsWeb() { return false; }

void Platform::EndFrame() {}

void Platform::WaitAway(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void Platform::DataFolderWritten() {}

bool Platform::Vibrate(int) { return false; }

bool Platform::OpenLink(const std::string& url) {
    // The link goes to the opener as one argument, never through a shell.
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

std::string Platform::StackTrace(int skipFrames) {
    void* frames[48];
    const int count = ::backtrace(frames, 48);
    std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(frames, count), std::free);
    std::string out;
    if (!symbols) return out;
    for (int i = skipFrames; i < count; ++i) {
        out += symbols.get()[i];
        out += '\n';
    }
    return out;
}

bool Platform::AudioAllowed() { return true; }

}  // namespace tether
