/*
 * Turns the program's arguments into one set of options, or into the message for the first problem
 * met; nothing here prints or exits, so that is left to the caller. Parsing makes one pass over
 * the arguments, in which each option stores its own value, and then checks the combinations that
 * cannot go together, when the whole line is known. The help text is written by hand beside the
 * parser, so a new option has to be added to both. Two further helpers deal with folders: one
 * words what is wrong with a path, the other picks where data goes when nothing else names a
 * place.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tether::app {

// The frame limit and the default number of seconds are spliced in from the constants, so they
// follow a change there. The other figures, such as the seed's upper end, are plain text and must
// be changed together with the parser.
std::string HelpText() {
    return "Usage: tether [options]\n"
           "\n"
           "Tie robots to saws with a two-shot rope gun.\n"
           "\n"
           "Options:\n"
           "  --help               show this text and exit\n"
           "  --headless           run without a window (fixed 60 fps frame time, deterministic)\n"
           "  --frames N           run N frames (at most " + std::to_string(kMaxFrames) + "), then exit\n"
           "  --data-dir DIR       persistent data folder (saves, log); also TETHER_DATA_DIR\n"
           "  --content DIR        content folder (default: the shipped content)\n"
           "  --screenshot FILE    write the last frame to FILE as PNG (use with --frames)\n"
           "  --screen-report FILE after every frame, replace FILE with what a player sees (the\n"
           "                       screen, robots and hazards in sight, ropes left) as JSON, for\n"
           "                       tests that drive the window (see app/ScreenReport.h)\n"
           "  --remote-config FILE remote configuration (A/B values), read again when it changes\n"
           "                       (default: remote_config.json in the data folder)\n"
           "  --list-levels        print the levels in play order (number, name, environment), exit\n"
           "  --level N            start at the Nth level (from 1)\n"
           "  --autoplay           let the built-in player aim and fire; without --frames the run ends\n"
           "                       with the level: exit 0 won, 3 failed, 4 out of time\n"
           "  --idle               like --autoplay, without a single shot\n"
           "  --soak N             autoplay N levels in a row (won: the next, failed: again), checking\n"
           "                       transforms, pools and memory; exit 0 when every check held\n"
           "  --max-seconds S      seconds an autoplayed or replayed level may run, slow motion and\n"
           "                       standstills included (frames of 1/60 s headless, the clock in a\n"
           "                       window; default " +
           std::to_string(kDefaultMaxSeconds) + ")\n"
           "  --record FILE        write the run's inputs to FILE, frame by frame (docs/replays.md)\n"
           "  --replay FILE        play the inputs recorded in FILE instead of live ones; the run\n"
           "                       ends with the recording, or with the level as --autoplay does\n"
           "  --digest             print a digest of every body's position and rotation at the end\n"
           "  --seed N             seed the random generator with N (0 to 4294967295), so that\n"
           "                       particles and words fly the same way every run\n"
           "  --startup-report     time start-up stage by stage up to the first playable frame (the\n"
           "                       start screen tapped at once), print it and exit (docs/budgets.md)\n"
           "  --load-scheme-values FILE\n"
           "                       write the colour scheme FILE (in the content folder) from the\n"
           "                       current values of its materials, then exit\n"
           "\n"
           "Controls:\n"
           "  press, drag, release (mouse or finger)   aim with the drag, shoot on release\n"
           "  Escape                                   debug panel\n"
           "  R                                        retry the level\n";
}

// Answers with a message ready to show, which starts with `what`, or with an empty string when the
// path will do. A missing folder is a problem only with `mustExist`; something there that is not a
// folder is a problem either way.
std::string FolderProblem(const std::string& path, const std::string& what, bool mustExist) {
    std::error_code ec;
    // With an error code passed in, a failed lookup does not throw. A status that could not be
    // determined counts as not existing below, so it is answered like a missing folder. Links are
    // followed, so a link to a folder passes as one.
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(status)) return {};
    if (!std::filesystem::exists(status)) return mustExist ? what + " '" + path + "' does not exist" : std::string();
    return what + " '" + path + "' is not a folder";
}

// A variable that is set but empty counts as unset; otherwise the result would be a path at the
// root, "/tether". With only HOME=/home/me the answer is /home/me/.local/share/tether. The last
// resort is relative, so it depends on the folder the program is started from.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tether";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tether";
    return ".tether-data";
}

namespace {

// A whole number from `min` to `max`, or nothing.
std::optional<long> WholeNumber(const std::string& text, long min, long max) {
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so a value left by an earlier call would
    // make a good number look bad.
    errno = 0;
    const long n = std::strtol(text.c_str(), &end, 10);
    // No digits at all leaves `end` at the start, and trailing text leaves it short of the
    // terminator: "12x" stops at the x and "1.5" at the point, so both are refused rather than cut
    // to 12 and 1.
    if (end == text.c_str() || *end != '\0' || errno != 0 || n < min || n > max) return std::nullopt;
    return n;
}

}  // namespace

// An option given twice keeps its last value. On failure the result still holds the options read
// up to then, and its data folder may be empty, because the default is filled in only at the very
// end.
ParseResult ParseCommandLine(const std::vector<std::string>& args, const std::string& envDataDir,
                             const std::string& defaultContentDir) {
    ParseResult r;
    r.options.dataDir = envDataDir;
    r.options.contentDir = defaultContentDir;
    // `r` is captured by reference, so the lambda sets the error on the real result and returns a
    // copy of it, which the caller passes straight on.
    auto fail = [&](std::string message) {
        r.error = std::move(message);
        return r;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Fetches the argument after the current option and moves `i` onto it, so that the loop
        // does not read it again as an option. A missing or an empty argument gives null and
        // leaves `i` alone. `a` was bound before the move and still names the option, which the
        // messages rely on.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size() || args[i + 1].empty()) return nullptr;
            (void)what;
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            r.options.help = true;
        } else if (a == "--headless") {
            r.options.headless = true;
        } else if (a == "--autoplay") {
            r.options.autoplay = true;
        } else if (a == "--idle") {
            // Idle is a kind of autoplay, so both are set, and the check against --replay below
            // needs to look only at `autoplay`.
            r.options.autoplay = true;
            r.options.idle = true;
        } else if (a == "--list-levels") {
            r.options.listLevels = true;
        } else if (a == "--level") {
            const std::string* v = value("a number");
            // A missing value and a bad one both end as no number; `v` tells them apart, so the
            // message quotes the text only when there was some.
            const auto n = v ? WholeNumber(*v, 1, kMaxFrames) : std::nullopt;
            if (!n) return fail("--level needs a level number from 1" + (v ? ", not '" + *v + "'" : std::string()));
            r.options.level = n;
        } else if (a == "--soak") {
            const std::string* v = value("a number");
            const auto n = v ? WholeNumber(*v, 1, kMaxFrames) : std::nullopt;
            if (!n) return fail("--soak needs a number of levels from 1" + (v ? ", not '" + *v + "'" : std::string()));
            // A soak run switches autoplay on by itself, so --soak with --replay is also refused,
            // by the autoplay check after the loop.
            r.options.autoplay = true;
            r.options.soak = n;
        } else if (a == "--max-seconds") {
            const std::string* v = value("a number");
            const auto n = v ? WholeNumber(*v, 1, kMaxSeconds) : std::nullopt;
            if (!n)
                return fail("--max-seconds needs whole seconds from 1 to " + std::to_string(kMaxSeconds) +
                            (v ? ", not '" + *v + "'" : std::string()));
            r.options.maxSeconds = *n;
        } else if (a == "--frames") {
            const std::string* v = value("a number");
            if (!v) return fail("--frames needs a number of frames");
            // Parsed here rather than with WholeNumber, which gives the same empty answer for text
            // that is no number and for a number too large; this option has a message for each.
            char* end = nullptr;
            errno = 0;
            const long n = std::strtol(v->c_str(), &end, 10);
            // ERANGE is let through here on purpose. For 99999999999999999999 strtol returns the
            // largest long with ERANGE, which passes this test and gets the "longest run" message
            // below. A huge negative number returns the smallest long and is caught here by n < 0.
            // Zero frames is accepted.
            if (end == v->c_str() || *end != '\0' || (errno != 0 && errno != ERANGE) || n < 0)
                return fail("--frames needs a whole number of frames (0 or more), not '" + *v + "'");
            if (errno == ERANGE || n > kMaxFrames)
                return fail("--frames " + *v + " is more than the longest run, " + std::to_string(kMaxFrames) + " frames");
            r.options.frames = n;
        } else if (a == "--data-dir") {
            const std::string* v = value("a folder");
            if (!v) return fail("--data-dir needs a folder");
            r.options.dataDir = *v;
        } else if (a == "--content") {
            const std::string* v = value("a folder");
            if (!v) return fail("--content needs a folder");
            r.options.contentDir = *v;
        } else if (a == "--remote-config") {
            const std::string* v = value("a file");
            if (!v) return fail("--remote-config needs a file name");
            r.options.remoteConfig = *v;
        } else if (a == "--screenshot") {
            const std::string* v = value("a file");
            if (!v) return fail("--screenshot needs a file name");
            r.options.screenshot = *v;
        } else if (a == "--screen-report") {
            const std::string* v = value("a file");
            if (!v) return fail("--screen-report needs a file name");
            r.options.screenReport = *v;
        } else if (a == "--record" || a == "--replay") {
            const std::string* v = value("a file");
            if (!v) return fail(a + " needs a file name");
            (a == "--record" ? r.options.record : r.options.replay) = *v;
        } else if (a == "--digest") {
            r.options.digest = true;
        } else if (a == "--seed") {
            const std::string* v = value("a number");
            // Zero is a valid seed, unlike the other counts read with WholeNumber, which start at
            // 1. A negative number is refused instead of wrapping round to a large seed.
            const auto n = v ? WholeNumber(*v, 0, 0xffffffffL) : std::nullopt;
            if (!n) return fail("--seed needs a whole number from 0 to 4294967295" + (v ? ", not '" + *v + "'" : std::string()));
            r.options.seed = std::uint32_t(*n);
        } else if (a == "--startup-report") {
            r.options.startupReport = true;
        } else if (a == "--load-scheme-values") {
            const std::string* v = value("a file");
            if (!v) return fail("--load-scheme-values needs a colour scheme file");
            r.options.loadSchemeValues = *v;
        } else {
            // Bare words end here too, since the program takes no arguments besides options and
            // their values.
            return fail("unknown option '" + a + "' (see tether --help)");
        }
    }
    // The checks on combinations wait until the loop is over, so the order in which the options
    // were typed makes no difference.
    if (!r.options.replay.empty() && r.options.autoplay)
        return fail("--replay plays recorded inputs; it cannot be combined with --autoplay or --idle");
    if (!r.options.replay.empty() && r.options.seed)
        return fail("--replay plays with the seed of its recording; it cannot be combined with --seed");
    // The test for a replay has to come first: with neither option given both names are empty and
    // equal, and an ordinary run would be refused.
    if (!r.options.replay.empty() && r.options.record == r.options.replay)
        return fail("--record would overwrite the recording --replay plays");
    if (r.options.soak && r.options.frames) return fail("--soak plays levels to their end; it cannot be combined with --frames");
    if (r.options.startupReport && (r.options.level || r.options.soak || r.options.listLevels || !r.options.replay.empty()))
        return fail("--startup-report times the start to the first level; it cannot be combined with --level, --soak, "
                    "--list-levels or --replay");
    // An empty folder here means that neither --data-dir nor the environment named one, as
    // --data-dir refuses an empty value. The order of precedence is therefore option, environment,
    // default.
    if (r.options.dataDir.empty()) r.options.dataDir = DefaultDataDir();
    return r;
}

}  // namespace tether::app
