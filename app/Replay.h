#pragma once
// Exact replays: a run's inputs recorded with their frames (--record), played back through the
// same input path (--replay), and a digest of every rigid body's pose (--digest) that shows
// whether two runs ended the same. docs/replays.md describes the file.
#include <cstdint>
#include <fstream>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ScopedSubscription.h"
#include "engine/input/InputSystem.h"

namespace tether::app {

struct Options;

inline constexpr const char* kReplayMagic = "tether-replay";
inline constexpr int kReplayVersion = 1;

// What a recording holds besides its inputs: enough to start the same run again.
struct ReplayHeader {
    enum class Autoplay { None, Play, Idle };
    float frameTime = 0.0f;     // every frame's length; 0 when each frame carries its own time
    std::optional<long> level;  // the --level of the recorded run
    Autoplay autoplay = Autoplay::None;  // how the run was readied (the player's events are recorded)
    std::uint32_t seed = 0;     // of the shared random generator
    int screenWidth = 720, screenHeight = 1280;  // pixels, when the run began

    bool operator==(const ReplayHeader&) const = default;
};

// One line after the header: an input event, or the length of a frame (`time`), at the frame
// it arrived in, counted as the frames run before it.
struct ReplayRecord {
    std::uint64_t frame = 0;
    bool isTime = false;
    InputEvent event;
    float seconds = 0.0f;  // of a time record

    bool operator==(const ReplayRecord&) const = default;
};

struct ReplayFile {
    ReplayHeader header;
    std::vector<ReplayRecord> records;  // in frame order
    std::uint64_t endFrame = 0;         // frames the recorded run ran

    bool operator==(const ReplayFile&) const = default;
};

// The header lines, one record's line (with its newline), the end line.
std::string HeaderText(const ReplayHeader& header);
std::string RecordLine(const ReplayRecord& record);
std::string EndLine(std::uint64_t endFrame);
// The whole file.
std::string ReplayText(const ReplayFile& file);

// Reads a whole file's text. A damaged file (another magic word, a newer version, a bad line,
// frames out of order, no end line) gives false and `error` says what and where ("line 7: ...").
bool ParseReplay(std::istream& in, ReplayFile& out, std::string& error);
// The same from a file; `error` names it.
bool LoadReplay(const std::string& path, ReplayFile& out, std::string& error);

// Fits the command line to the recorded run: the recorded level unless --level names one, and
// a refusal when it names another.
bool ApplyRecordedRun(const ReplayHeader& header, Options& options, std::string& error);

// Writes every event the input takes, and every frame's length when frames vary, as the run
// goes; Finish writes the end line. Open it before the first frame.
class InputRecorder {
public:
    bool Open(const std::string& path, const ReplayHeader& header, std::string& error);
    // Ends the file at the current frame; false when any of it could not be written.
    bool Finish();

private:
    void Write(const ReplayRecord& record);

    std::ofstream _out;
    bool _variableTime = false;
    ScopedSubscription _fed, _frames;
};

// Plays a recording: call Start before the first frame (it seeds the random generator, sets
// the frame time and holds the live input off), then FeedDue before every tick and pass
// FrameSeconds to the tick.
class InputReplayer {
public:
    explicit InputReplayer(ReplayFile file) : _file(std::move(file)) {}

    const ReplayHeader& Header() const { return _file.header; }
    void Start();
    // Readies the run the way the recorded one was (the built-in player's settings).
    void PrepareRun() const;
    // Feeds the events recorded for the coming frame.
    void FeedDue();
    // The coming frame's recorded length, or `live` when every frame lasts the header's time.
    float FrameSeconds(float live) const;
    // The recorded run ran no further.
    bool Finished() const;

private:
    ReplayFile _file;
    std::size_t _next = 0;
    float _seconds = 0.0f;
};

// FNV-1a over the exact bits of every rigid body's position and rotation, in scene-tree
// order (scenes in load order, then the persistent scene), inactive bodies included.
struct BodyDigest {
    std::uint64_t value = 0;
    int bodies = 0;
};
BodyDigest DigestBodies();
// "digest 0123456789abcdef of N bodies"
std::string DigestLine(const BodyDigest& digest);

}  // namespace tether::app
