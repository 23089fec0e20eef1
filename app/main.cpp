// The `tether` executable: reads the command line, boots the engine and runs the frame loop,
// in a window or headless.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/Autoplayer.h"
#include "app/CommandLine.h"
#include "app/LevelRun.h"
#include "app/Replay.h"
#include "app/ScreenReport.h"
#include "app/Soak.h"
#include "app/StartupReport.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "core/RandomExt.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/platform/Platform.h"
#include "engine/render/Display.h"
#include "engine/scene/Boot.h"
#include "engine/services/RemoteConfig.h"
#include "game/services/ColorScheme.h"
#include "scenes/WorldGraphManager.h"

namespace {

// The last frames a --screenshot run draws. One gives the same picture to the bit; the others
// let an overlay window that opens late settle its size, which ImGui measures a frame ahead.
constexpr long kDrawnFrames = 3;

// Scripts that watch a long run (scripts/long_idle_run) name an object in TETHER_REPORT_OBJECT;
// its world position is printed on the first frame it exists and after the last frame.
bool ReportObject(const char* name, long frame, bool reportMissing) {
    const tether::GameObject* object = tether::GameObject::Find(name);
    if (!object) {
        if (reportMissing) std::printf("report: frame %ld: no object '%s'\n", frame, name);
        return false;
    }
    const tether::Vector3 p = object->GetTransform().GetPosition();
    std::printf("report: frame %ld: '%s' at %.4f %.4f %.4f\n", frame, name, p.x, p.y, p.z);
    return true;
}

// --load-scheme-values: the scheme's file, named by a path of its own or one inside the content
// folder, is rewritten from the current values of its materials (as their files hold them).
int LoadSchemeValues(const tether::app::Options& options) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path content = fs::weakly_canonical(options.contentDir, ec);
    fs::path file = options.loadSchemeValues;
    if (!fs::exists(file, ec) && fs::exists(content / file, ec)) file = content / file;
    const fs::path inside = fs::weakly_canonical(file, ec).lexically_relative(content);
    if (inside.empty() || *inside.begin() == "..") {
        std::fprintf(stderr, "tether: --load-scheme-values: '%s' is not a file of the content folder '%s'\n",
                     options.loadSchemeValues.c_str(), options.contentDir.c_str());
        return 2;
    }
    tether::Application::SetContentPath(options.contentDir);
    tether::Application::SetHeadless(true);
    tether::Engine engine;
    std::string error;
    if (!tether::ColorScheme::RewriteWithCurrentValues(tether::AssetDatabase::Main(), inside.generic_string(), error)) {
        std::fprintf(stderr, "tether: %s\n", error.c_str());
        return 1;
    }
    std::printf("tether: wrote %s from the current values of its materials\n", file.c_str());
    return 0;
}

// `startup`, when given, is printed at the first playable frame, which ends the run.
int Run(const tether::app::Options& options, tether::app::InputReplayer* replay, tether::app::StartupReport* startup) {
    using namespace tether;
    using tether::app::FolderProblem;
    if (options.headless && !options.screenshot.empty()) {
        std::fprintf(stderr, "tether: --screenshot draws a window; it cannot be combined with --headless\n");
        return 2;
    }
    // A remote configuration that does not exist yet is watched until it does.
    if (std::error_code ec; !options.remoteConfig.empty() && std::filesystem::is_directory(options.remoteConfig, ec)) {
        std::fprintf(stderr, "tether: the remote configuration '%s' is a folder, not a file\n", options.remoteConfig.c_str());
        return 2;
    }
    for (const std::string& problem : {FolderProblem(options.contentDir, "the content folder", true),
                                       FolderProblem(options.dataDir, "the data folder", false)}) {
        if (problem.empty()) continue;
        std::fprintf(stderr, "tether: %s\n", problem.c_str());
        return 2;
    }
    if (!options.loadSchemeValues.empty()) return LoadSchemeValues(options);
    if (!Application::SetPersistentDataPath(options.dataDir)) {
        // Played on read-only, this run's progress would be lost without a word: stop instead.
        if (Application::PersistentDataPath() == options.dataDir && !Application::OwnsPersistentDataPath())
            std::fprintf(stderr,
                         "tether: another game is running on the data folder '%s'; quit it first, or choose "
                         "another folder with --data-dir\n",
                         options.dataDir.c_str());
        return 1;
    }
    Application::SetContentPath(options.contentDir);
    RemoteConfig::SetCommandLinePath(options.remoteConfig);
    // Listing the levels needs no window.
    const bool headless = options.headless || options.listLevels;
    Application::SetHeadless(headless);

    Engine engine;
    std::unique_ptr<Display> display = Display::Open(DisplayOptions{.headless = headless});
    if (!display) {
        if (!options.screenshot.empty()) {
            std::fprintf(stderr, "tether: --screenshot needs a display (try xvfb-run)\n");
            return 1;
        }
        std::fprintf(stderr, "tether: no window could be opened; running headless\n");
        Application::SetHeadless(true);
        display = Display::Open(DisplayOptions{.headless = true});
    }
    if (startup) startup->Mark(app::StartupReport::Stage::Engine);
    // Headless runs and screenshots are deterministic: every frame lasts exactly 1/60 s (and with
    // --seed, particles fly the same way too).
    if (display->IsHeadless() || !options.screenshot.empty()) Time::SetFixedFrameTime(1.0f / 60.0f);
    if (replay) replay->Start();
    else if (options.seed) RandomExt::Shared().seed(*options.seed);
    app::InputRecorder recorder;
    if (!options.record.empty()) {
        app::ReplayHeader header = replay ? replay->Header() : app::ReplayHeader{};
        if (!replay) {
            header = {.frameTime = Time::FixedFrameTime(), .level = options.level,
                      .seed = options.seed ? *options.seed : std::random_device{}(),
                      .screenWidth = Screen::Width(), .screenHeight = Screen::Height()};
            header.autoplay = !options.autoplay ? app::ReplayHeader::Autoplay::None
                              : options.idle    ? app::ReplayHeader::Autoplay::Idle
                                                : app::ReplayHeader::Autoplay::Play;
            RandomExt::Shared().seed(header.seed);
        }
        if (std::string error; !recorder.Open(options.record, header, error)) {
            std::fprintf(stderr, "tether: %s\n", error.c_str());
            return 2;
        }
    }

    // Stages A and B, the first scene of the build list, then stage C.
    if (!Boot()) Log::Error("The first scene of the build list did not load; running without it");
    if (startup) startup->Mark(app::StartupReport::Stage::Boot);

    const char* watched = std::getenv("TETHER_REPORT_OBJECT");
    if (watched && !*watched) watched = nullptr;
    bool seen = false;
    long frame = 0;
    app::ScreenReport report(options.screenReport);
    // A frame not shown (while the level asked for with --level is not in yet) draws nothing
    // and leaves the window's events queued, so a tap made then reaches the asked level.
    bool shown = !options.level;
    // A screenshot keeps only the last frame, and every frame lasts 1/60 s whatever is drawn: the
    // frames before the last few play undrawn, as headless frames do.
    const long drawFrom = options.screenshot.empty() || !options.frames ? 0 : *options.frames - kDrawnFrames;
    auto runFrame = [&] {
        display->SetDrawing(shown && frame >= drawFrom);
        if (shown && !display->PumpEvents()) return false;
        // A window in the background or minimised holds the game still until it is back.
        bool away = false;
        while (shown && !display->IsHeadless() && (!Application::IsFocused() || Application::IsPaused())) {
            away = true;
            Platform::WaitAway(50);
            if (!display->PumpEvents()) return false;
        }
        if (away) display->FrameSeconds();  // the time away is no game time
        if (replay) replay->FeedDue();
        const float seconds = display->FrameSeconds();
        engine.Tick(replay ? replay->FrameSeconds(seconds) : seconds);
        ++frame;
        if (!shown) {
            Platform::EndFrame();
            return !Application::QuitRequested();
        }
        display->Present();
        Platform::EndFrame();
        report.Write(frame);
        if (watched && !seen) seen = ReportObject(watched, frame, false);
        if (startup) {
            startup->AfterFrame();
            if (startup->Done() || frame >= app::StartupReport::kFrameLimit) {
                std::fputs(startup->Lines().c_str(), stdout);
                return false;
            }
        }
        return !Application::QuitRequested();
    };
    // Until the level is in (at most ten seconds of frames): the level flags need it.
    auto levelSettled = [] { return WorldGraphManager::Level().Loaded() && !WorldGraphManager::IsLoading(); };
    auto settle = [&] {
        for (int i = 0; i < 600 && !levelSettled(); ++i)
            if (!runFrame()) return false;
        if (!levelSettled()) return false;
        // However many frames came before, a level's fixed steps start afresh: played after
        // others, it steps on the same frames as from a fresh start.
        engine.RestartFixedSteps();
        return true;
    };

    const bool needsLevels = options.listLevels || options.level || options.soak;
    if (needsLevels && !settle()) {
        std::fprintf(stderr, "tether: no level was loaded, so there are no levels to choose from\n");
        return 1;
    }
    const std::vector<app::LevelEntry> levels = needsLevels ? app::ShippedLevels() : std::vector<app::LevelEntry>();
    if (options.listLevels) {
        for (const app::LevelEntry& level : levels) std::printf("%s\n", app::ListLine(level).c_str());
        Application::NotifyQuit();
        return 0;
    }
    int levelNumber = 1;
    if (options.level) {
        if (*options.level > long(levels.size())) {
            std::fprintf(stderr, "tether: --level %ld: the world graph has %zu levels\n", *options.level, levels.size());
            return 2;
        }
        levelNumber = int(*options.level);
        SceneHandle* wanted = levels[std::size_t(levelNumber - 1)].handle;
        if (WorldGraphManager::Level().Handle.Get() != wanted) {
            WorldGraphManager* manager = WorldGraphManager::CurrentManager();
            if (!manager || !manager->LoadLevel(*wanted) || !settle()) {
                std::fprintf(stderr, "tether: level %d did not load\n", levelNumber);
                return 1;
            }
        }
        shown = true;
    }

    if (options.autoplay) app::PrepareAutoplayedRun(!options.idle);
    if (replay) replay->PrepareRun();

    // An autoplayed or replayed run without --frames ends with the level, and says how; a
    // replay's time runs out with its recording.
    const bool playToTheEnd = (options.autoplay || replay) && !options.frames;
    std::optional<app::LevelReferee> referee(std::in_place);
    // A start-up report taps the start screen as soon as it shows, and shoots no further.
    Autoplayer player(options.idle || !options.autoplay);
    std::optional<app::Soak> soak;
    if (options.soak) {
        soak.emplace(*options.soak, int(levels.size())).Begin();
        // A soak goes on from the saved progress: its levels are numbered from where it starts.
        if (const int inPlay = app::Soak::LevelInPlay()) levelNumber = inPlay;
        std::printf("%s\n", app::Soak::ProgressLine().c_str());
        std::fflush(stdout);
    }
    app::RunClock clock;
    int status = 0;
    std::string lastLine;
    while (!(options.frames && frame >= *options.frames)) {
        if (options.autoplay || startup) player.Step(WorldGraphManager::Level().Scene.Get());
        if (!runFrame()) break;
        clock.Advance();
        if (!playToTheEnd) continue;
        const bool outOfTime = clock.OutOfTime(options.maxSeconds) || (replay && replay->Finished());
        const app::LevelReferee::Outcome outcome = referee->GetOutcome();
        if (outcome == app::LevelReferee::Outcome::Playing && !outOfTime) continue;
        lastLine = referee->LastLine(levelNumber, clock.GameSeconds(), "out of time");
        status = outcome == app::LevelReferee::Outcome::Won      ? app::kExitWon
                 : outcome == app::LevelReferee::Outcome::Failed ? app::kExitFailed
                                                                 : app::kExitOutOfTime;
        if (soak) {
            // Each level's line as it ends: a soak that crashes later still shows how far it came.
            std::printf("%s\n", lastLine.c_str());
            std::fflush(stdout);
            soak->LevelEnded(outcome);
            if (!soak->Done()) {
                levelNumber = soak->RequestNext(levelNumber, outcome);
                if (!levelNumber || !settle()) {
                    std::fprintf(stderr, "tether: --soak: the level after %ld levels did not load\n", soak->Played());
                    status = 1;
                    break;
                }
                soak->LevelArrived();
                referee.emplace();
                player = Autoplayer(options.idle);
                clock = app::RunClock();
                continue;
            }
            std::printf("peak resident memory: %.1f MB (VmHWM)\n",
                        double(app::Soak::PeakResidentBytes()) / (1024.0 * 1024.0));
            lastLine = soak->Summary();
            status = soak->Held() ? 0 : 1;
        }
        break;
    }
    if (startup && !startup->Done()) status = 1;
    if (options.digest) std::printf("%s\n", app::DigestLine(app::DigestBodies()).c_str());
    if (!lastLine.empty()) std::printf("%s\n", lastLine.c_str());
    if (!options.record.empty() && !recorder.Finish()) {
        std::fprintf(stderr, "tether: --record: '%s' could not be written whole\n", options.record.c_str());
        status = 1;
    }
    if (watched) ReportObject(watched, frame, true);
    if (!options.screenshot.empty()) {
        // A run that ended before its drawn frames: its last frame as it stands.
        if (!display->IsDrawing()) {
            display->SetDrawing(true);
            display->RenderFrame();
        }
        if (!display->SaveScreenshot(options.screenshot)) status = 1;
    }
    Application::NotifyQuit();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tether::app;
    StartupReport startup;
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
    // A damaged recording is refused before anything plays.
    std::optional<InputReplayer> replay;
    if (!parsed.options.replay.empty()) {
        ReplayFile file;
        std::string error;
        if (!LoadReplay(parsed.options.replay, file, error) || !ApplyRecordedRun(file.header, parsed.options, error)) {
            std::fprintf(stderr, "tether: %s\n", error.c_str());
            return 2;
        }
        replay.emplace(std::move(file));
    }
    return Run(parsed.options, replay ? &*replay : nullptr, parsed.options.startupReport ? &startup : nullptr);
}
