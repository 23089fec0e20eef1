// The `tether` executable: reads the command line, boots the engine and runs the frame loop,
// in a window or headless.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Boot.h"

namespace {

int Run(const tether::app::Options& options) {
    using namespace tether;
    if (!std::filesystem::is_directory(options.contentDir)) {
        std::fprintf(stderr, "tether: the content folder '%s' does not exist\n", options.contentDir.c_str());
        return 2;
    }
    if (!Application::SetPersistentDataPath(options.dataDir)) return 1;
    Application::SetContentPath(options.contentDir);
    Application::SetHeadless(options.headless);

    Engine engine;
    // Headless runs are deterministic: every frame lasts exactly 1/60 s.
    if (options.headless) Time::SetFixedFrameTime(1.0f / 60.0f);

    // Stages A and B, the first scene of the build list, then stage C.
    if (!Boot()) Log::Error("The first scene of the build list did not load; running without it");

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (long frame = 0; !Application::QuitRequested(); ++frame) {
        if (options.frames && frame >= *options.frames) break;
        const auto now = Clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        engine.Tick(dt);
    }
    Application::NotifyQuit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tether::app;
    const char* env = std::getenv("TETHER_DATA_DIR");
    ParseResult parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), env ? env : "",
                                          TETHER_DEFAULT_CONTENT_DIR);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "tether: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    return Run(parsed.options);
}
