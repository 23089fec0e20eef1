#pragma once
// The `tether` command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tether::app {

// The longest run --frames accepts: about 19 days of game time at 60 frames a second. A larger
// count is a typing mistake that would otherwise run until stopped.
inline constexpr long kMaxFrames = 100'000'000;
// The longest game time --max-seconds accepts: one day.
inline constexpr long kMaxSeconds = 86'400;
// The game time an autoplayed level may take when --max-seconds does not say.
inline constexpr long kDefaultMaxSeconds = 180;

// Exit statuses of a run that plays one level to its end.
inline constexpr int kExitWon = 0;
inline constexpr int kExitFailed = 3;
inline constexpr int kExitOutOfTime = 4;

struct Options {
    bool help = false;
    bool headless = false;
    bool autoplay = false;
    bool idle = false;               // autoplay without a single shot
    bool listLevels = false;         // print the levels in play order and exit
    std::optional<long> level;       // 1-based level of the shipped world graph
    long maxSeconds = kDefaultMaxSeconds;  // game time a level run may take
    std::optional<long> frames;      // run this many frames, then exit
    std::optional<long> soak;        // autoplay this many levels in a row, then exit
    std::string dataDir;             // persistent data folder
    std::string contentDir;          // shipped content folder
    std::string screenshot;          // PNG written after the last frame
    std::string screenReport;        // JSON file replaced after every frame: what a player sees
    std::string remoteConfig;        // remote configuration file; "" for the data folder's
    std::string loadSchemeValues;    // colour scheme file to rewrite from its materials, then exit
    std::string record;              // file the run's inputs are recorded to
    std::string replay;              // recorded inputs to play instead of live ones
    bool digest = false;             // print the digest of every body's pose at the end
    std::optional<std::uint32_t> seed;  // of the shared random generator; a new one each run if not
    bool startupReport = false;      // time start-up by stage to the first playable frame, then exit
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was valid
};

// Parses argv[1..]. `envDataDir` is TETHER_DATA_DIR (or empty); the flag wins over it.
ParseResult ParseCommandLine(const std::vector<std::string>& args, const std::string& envDataDir,
                             const std::string& defaultContentDir);

// Why `path` cannot serve as `what` ("the content folder"), or "" when it can. A folder that
// does not exist serves only when it may be made (`mustExist` false); a file never does.
std::string FolderProblem(const std::string& path, const std::string& what, bool mustExist);

// The text of --help.
std::string HelpText();

// Where the data folder is when neither the flag nor the environment names one.
std::string DefaultDataDir();

}  // namespace tether::app
