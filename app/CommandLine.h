#pragma once
// The `tether` command line.
#include <optional>
#include <string>
#include <vector>

namespace tether::app {

struct Options {
    bool help = false;
    bool headless = false;
    bool autoplay = false;
    std::optional<long> frames;      // run this many frames, then exit
    std::string dataDir;             // persistent data folder
    std::string contentDir;          // shipped content folder
    std::string screenshot;          // PNG written after the last frame
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was valid
};

// Parses argv[1..]. `envDataDir` is TETHER_DATA_DIR (or empty); the flag wins over it.
ParseResult ParseCommandLine(const std::vector<std::string>& args, const std::string& envDataDir,
                             const std::string& defaultContentDir);

// The text of --help.
std::string HelpText();

// Where the data folder is when neither the flag nor the environment names one.
std::string DefaultDataDir();

}  // namespace tether::app
