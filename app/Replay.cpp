/*
 * Turns a run's input into a line-based text file and back, and hashes where the bodies ended up.
 * While recording, callbacks write each fed event, and each frame's length when lengths vary,
 * stamped with the frame count. For playback, LoadReplay checks the whole file before anything
 * runs; the replayer's Start then restores seed, screen and frame time, and FeedDue hands over the
 * records as their frames come up. HeaderText and RecordLine write exactly what ReadHeaderLine and
 * ReadRecordFields read, so a change to one side needs the same change on the other.
 */
#include "app/Replay.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string_view>

#include "app/CommandLine.h"
#include "app/LevelRun.h"
#include "core/RandomExt.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

namespace tether::app {
namespace {

using Kind = InputEvent::Kind;

// The records' words, indexed by Kind.
constexpr std::array<const char*, 8> kKindWords = {"button", "move", "motion", "touch", "key", "focus", "pause", "screen"};
// Indexed by a touch event's state: ReadRecordFields stores the index there and RecordLine looks
// the word up with it, so the order has to follow the state's values.
constexpr std::array<const char*, 5> kPhaseWords = {"began", "moved", "stationary", "ended", "canceled"};
// Indexed by ReplayHeader::Autoplay, in the order of its enumerators.
constexpr std::array<const char*, 3> kAutoplayWords = {"none", "play", "idle"};

// The longest recording read: far past any run --frames allows.
constexpr std::uint64_t kMaxFrame = std::uint64_t(kMaxFrames) * 10;

// %.9g gives back a float's exact bits when read again.
std::string Number(float value) {
    // The longest finite float takes 15 characters, as in -1.17549435e-38, so 32 are enough. 0.1f
    // is written as 0.100000001.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

// The match is exact, case included; -1 means the word is not in the table.
template <std::size_t N>
int WordIndex(const std::array<const char*, N>& words, std::string_view word) {
    for (std::size_t i = 0; i < N; ++i)
        if (word == words[i]) return int(i);
    return -1;
}

// Takes the text only if all of it is one number. from_chars stops at the first character that
// does not fit, so "12x" fails the end check, while an empty text, a minus sign or a number past
// 64 bits gives an error code. A number above `max` has already been stored in `out` when this
// returns false, so callers must not use `out` after a failure.
bool ReadWhole(std::string_view text, std::uint64_t max, std::uint64_t& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out <= max;
}

bool ReadInt(std::string_view text, int min, int max, int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= min && out <= max;
}

bool ReadFinite(std::string_view text, float& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars also reads "inf" and "nan", which would otherwise get into positions and frame
    // times.
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// Splits at each single space, so two spaces in a row give an empty word and upset the word counts
// the readers check. An empty line gives no words. The words are views into `line` and last only
// as long as its text does.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    while (!line.empty()) {
        const std::size_t space = line.find(' ');
        words.push_back(line.substr(0, space));
        if (space == std::string_view::npos) break;
        line.remove_prefix(space + 1);
    }
    return words;
}

// A screen's "W H": whole pixels from 1.
bool ReadScreen(std::string_view width, std::string_view height, int& w, int& h) {
    return ReadInt(width, 1, 1 << 16, w) && ReadInt(height, 1, 1 << 16, h);
}

// One header line into `header`; "" or what is wrong with it.
std::string ReadHeaderLine(const std::vector<std::string_view>& w, ReplayHeader& header, bool& haveFrameTime) {
    // Screen comes first because it alone has two values; the lines below share the check for
    // exactly two words.
    if (!w.empty() && w[0] == "screen") {
        if (w.size() == 3 && ReadScreen(w[1], w[2], header.screenWidth, header.screenHeight)) return "";
        return "screen is a width and a height in pixels";
    }
    if (w.size() != 2) return "a header line is a name and a value";
    if (w[0] == "frame-time") {
        haveFrameTime = true;
        // The comma stores 0, the mark of varying frames, and returns "" for success. That is why
        // a written number has to be above 0: a 0 would be taken for "variable".
        if (w[1] == "variable") return header.frameTime = 0.0f, "";
        if (!ReadFinite(w[1], header.frameTime) || header.frameTime <= 0.0f)
            return "frame-time is 'variable' or seconds above 0, not '" + std::string(w[1]) + "'";
        return "";
    }
    if (w[0] == "level") {
        std::uint64_t level = 0;
        // The limit of 100,000,000 also fits a 32-bit `long`, so the cast below loses nothing on
        // platforms where `long` is that short.
        if (!ReadWhole(w[1], std::uint64_t(kMaxFrames), level) || level == 0)
            return "level is a level number from 1, not '" + std::string(w[1]) + "'";
        header.level = long(level);
        return "";
    }
    if (w[0] == "autoplay") {
        const int index = WordIndex(kAutoplayWords, w[1]);
        if (index < 0) return "autoplay is none, play or idle, not '" + std::string(w[1]) + "'";
        header.autoplay = ReplayHeader::Autoplay(index);
        return "";
    }
    if (w[0] == "seed") {
        std::uint64_t seed = 0;
        if (!ReadWhole(w[1], 0xffffffffu, seed)) return "seed is a whole number below 2^32, not '" + std::string(w[1]) + "'";
        header.seed = std::uint32_t(seed);
        return "";
    }
    return "unknown header line '" + std::string(w[0]) + "'";
}

// The fields after "<frame> <kind>" into `r`; "" or what is wrong with them.
std::string ReadRecordFields(const std::vector<std::string_view>& w, ReplayRecord& r) {
    const std::string_view kind = w[1];
    // `n` counts all the words, frame and kind included: a button record is frame, "button",
    // number, down or up, x and y, so 6. Each case checks this first, because the reads after it
    // index `w` without looking at its size.
    auto count = [&](std::size_t n, const char* form) -> std::string {
        return w.size() == n ? "" : "a " + std::string(kind) + " record is '<frame> " + form + "'";
    };
    auto position = [&](std::size_t at) {
        return ReadFinite(w[at], r.event.position.x) && ReadFinite(w[at + 1], r.event.position.y)
                   ? std::string()
                   : "the position is two finite numbers";
    };
    // Stores 1 or 0 in the event's state and tells whether the word was one of the two; on any
    // other word the state is left alone.
    auto onOff = [&](const char* on, const char* off, std::string_view word) {
        if (word == on) return r.event.state = 1, true;
        if (word == off) return r.event.state = 0, true;
        return false;
    };
    if (kind == "time") {
        if (auto e = count(3, "time <seconds>"); !e.empty()) return e;
        r.isTime = true;
        if (!ReadFinite(w[2], r.seconds) || r.seconds < 0.0f) return "a frame's time is seconds, 0 or more";
        return "";
    }
    const int index = WordIndex(kKindWords, kind);
    if (index < 0) return "unknown record '" + std::string(kind) + "'";
    r.event.kind = Kind(index);
    switch (r.event.kind) {
        case Kind::MouseButton:
            if (auto e = count(6, "button <0-2> down|up <x> <y>"); !e.empty()) return e;
            if (!ReadInt(w[2], 0, 2, r.event.code) || !onOff("down", "up", w[3])) return "a button is 0 to 2, down or up";
            return position(4);
        case Kind::MouseMove:
        case Kind::MouseMotion:
            if (auto e = count(4, "move|motion <x> <y>"); !e.empty()) return e;
            return position(2);
        case Kind::Touch: {
            if (auto e = count(6, "touch <finger> <phase> <x> <y>"); !e.empty()) return e;
            // An unknown phase leaves -1 in the state, which the condition below turns into an
            // error.
            r.event.state = WordIndex(kPhaseWords, w[3]);
            if (!ReadInt(w[2], INT32_MIN, INT32_MAX, r.event.code) || r.event.state < 0)
                return "a touch is a finger number and began, moved, stationary, ended or canceled";
            return position(4);
        }
        case Kind::Key:
            if (auto e = count(4, "key <code> down|up"); !e.empty()) return e;
            if (!ReadInt(w[2], 1, int(KeyCode::Count) - 1, r.event.code) || !onOff("down", "up", w[3]))
                return "a key is a key code from 1 to " + std::to_string(int(KeyCode::Count) - 1) + ", down or up";
            return "";
        case Kind::Focus:
        case Kind::Pause:
            if (auto e = count(3, "focus|pause on|off"); !e.empty()) return e;
            if (!onOff("on", "off", w[2])) return std::string(kind) + " is on or off";
            return "";
        case Kind::Screen:
            if (auto e = count(4, "screen <width> <height>"); !e.empty()) return e;
            // A screen event carries its width in `code` and its height in `state`, the same
            // places RecordLine and InputReplayer::Start use.
            if (!ReadScreen(w[2], w[3], r.event.code, r.event.state)) return "a screen is a width and a height in pixels";
            return "";
    }
    return "unknown record";
}

}  // namespace

std::string HeaderText(const ReplayHeader& header) {
    std::string text = std::string(kReplayMagic) + " " + std::to_string(kReplayVersion) + "\n";
    text += "frame-time " + (header.frameTime > 0.0f ? Number(header.frameTime) : std::string("variable")) + "\n";
    // A run without a level has no level line, and reading the header back leaves the optional
    // empty.
    if (header.level) text += "level " + std::to_string(*header.level) + "\n";
    text += std::string("autoplay ") + kAutoplayWords[std::size_t(header.autoplay)] + "\n";
    text += "seed " + std::to_string(header.seed) + "\n";
    text += "screen " + std::to_string(header.screenWidth) + " " + std::to_string(header.screenHeight) + "\n";
    return text;
}

// Gives one line in the form ReadRecordFields accepts. The position is written only for the mouse
// and touch kinds, so a position set on a key, focus, pause or screen event is not kept.
std::string RecordLine(const ReplayRecord& r) {
    std::string line = std::to_string(r.frame) + " ";
    if (r.isTime) return line + "time " + Number(r.seconds) + "\n";
    const InputEvent& e = r.event;
    line += kKindWords[std::size_t(e.kind)];
    const std::string at = " " + Number(e.position.x) + " " + Number(e.position.y);
    switch (e.kind) {
        case Kind::MouseButton: return line + " " + std::to_string(e.code) + (e.state ? " down" : " up") + at + "\n";
        case Kind::MouseMove:
        case Kind::MouseMotion: return line + at + "\n";
        case Kind::Touch: return line + " " + std::to_string(e.code) + " " + kPhaseWords[std::size_t(e.state)] + at + "\n";
        case Kind::Key: return line + " " + std::to_string(e.code) + (e.state ? " down" : " up") + "\n";
        case Kind::Focus:
        case Kind::Pause: return line + (e.state ? " on" : " off") + "\n";
        case Kind::Screen: return line + " " + std::to_string(e.code) + " " + std::to_string(e.state) + "\n";
    }
    return line + "\n";
}

std::string EndLine(std::uint64_t endFrame) { return std::to_string(endFrame) + " end\n"; }

std::string ReplayText(const ReplayFile& file) {
    std::string text = HeaderText(file.header);
    for (const ReplayRecord& r : file.records) text += RecordLine(r);
    return text + EndLine(file.endFrame);
}

// Reads in three steps: the magic word and version, the header lines, then the records up to the
// end line. `out` is reset first but filled along the way, so after a failure it holds whatever
// was read before the bad line.
bool ParseReplay(std::istream& in, ReplayFile& out, std::string& error) {
    out = ReplayFile{};
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return false;
    };

    ++number;
    // rfind with position 0 looks only at the start of the line. The space belongs to the prefix,
    // so a longer word that merely begins with the magic word is refused.
    if (!std::getline(in, line) || line.rfind(std::string(kReplayMagic) + " ", 0) != 0)
        return fail(std::string("not a replay file (it does not begin with '") + kReplayMagic + " <version>')");
    int version = 0;
    if (!ReadInt(std::string_view(line).substr(std::strlen(kReplayMagic) + 1), 1, INT32_MAX, version))
        return fail("the version is a whole number from 1");
    if (version > kReplayVersion)
        return fail("replay format version " + std::to_string(version) + " is newer than this game reads (" +
                    std::to_string(kReplayVersion) + ")");

    bool inHeader = true, haveFrameTime = false, ended = false;
    std::uint64_t timedFrames = 0;
    while (std::getline(in, line)) {
        ++number;
        // The end line has to be the last one, so even an empty line after it is an error.
        if (ended) return fail("lines after the end line");
        const std::vector<std::string_view> w = Words(line);
        // A record starts with its frame number and a header line with a name, so the first digit
        // ends the header. After that, a line that does not start with a digit fails as a bad
        // record.
        const bool isRecord = !line.empty() && line[0] >= '0' && line[0] <= '9';
        if (inHeader && !isRecord) {
            if (std::string why = ReadHeaderLine(w, out.header, haveFrameTime); !why.empty()) return fail(why);
            continue;
        }
        // The default frame time of 0 means "variable", so without this check a missing line would
        // pass for a choice. The other header lines may be left out and keep their defaults.
        if (inHeader && !haveFrameTime) return fail("the header has no frame-time line");
        inHeader = false;
        ReplayRecord r;
        if (w.size() < 2 || !ReadWhole(w[0], kMaxFrame, r.frame)) return fail("a record is '<frame> <what> ...'");
        // Equal frames are fine, since many events can arrive in one frame; only a step back is
        // refused. FeedDue relies on this order, as it stops at the first record that is not due
        // yet.
        const std::uint64_t last = out.records.empty() ? 0 : out.records.back().frame;
        if (r.frame < last)
            return fail("frame " + std::to_string(r.frame) + " comes after frame " + std::to_string(last) +
                        " (frames out of order)");
        const bool variable = out.header.frameTime == 0.0f;
        if (w[1] == "end") {
            if (w.size() != 2) return fail("the end line is '<frame> end'");
            // With varying frames, each frame before the end needs its own length. After "0 time
            // 0.016" and "1 time 0.017", timedFrames is 2 and only "2 end" fits; "3 end" would
            // leave frame 2 without a length.
            if (variable && r.frame != timedFrames)
                return fail("the end is at frame " + std::to_string(r.frame) + " but " + std::to_string(timedFrames) +
                            " frames have a time");
            out.endFrame = r.frame;
            ended = true;
            continue;
        }
        if (std::string why = ReadRecordFields(w, r); !why.empty()) return fail(why);
        if (r.isTime) {
            if (!variable) return fail("a time record in a recording whose frames all last the frame-time");
            // Time records have to count 0, 1, 2 without a gap or a repeat: a second "0 time"
            // arrives when timedFrames is already 1 and is refused.
            if (r.frame != timedFrames)
                return fail("frame " + std::to_string(r.frame) + " has a time where frame " + std::to_string(timedFrames) +
                            " should");
            ++timedFrames;
        }
        out.records.push_back(r);
    }
    // Finish writes the end line last, so a recording that broke off, in a crash for instance, is
    // recognised here even if every line it has is valid.
    if (!ended) {
        error = "the recording is cut short (no end line after line " + std::to_string(number) + ")";
        return false;
    }
    return true;
}

bool LoadReplay(const std::string& path, ReplayFile& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "--replay: cannot read '" + path + "'";
        return false;
    }
    if (!ParseReplay(in, out, error)) {
        error = "--replay: '" + path + "' is damaged: " + error;
        return false;
    }
    return true;
}

// Refuses only when both sides name a level and the two differ. If just one names a level, that
// one is used, and if neither does, the option stays empty.
bool ApplyRecordedRun(const ReplayHeader& header, Options& options, std::string& error) {
    if (header.level && options.level && *options.level != *header.level) {
        error = "--replay: the recording is of level " + std::to_string(*header.level) + ", not level " +
                std::to_string(*options.level);
        return false;
    }
    if (!options.level) options.level = header.level;
    return true;
}

// ---- recording ------------------------------------------------------------------------------

bool InputRecorder::Open(const std::string& path, const ReplayHeader& header, std::string& error) {
    _out.open(path, std::ios::binary | std::ios::trunc);
    if (!_out) {
        error = "--record: cannot write '" + path + "'";
        return false;
    }
    _out << HeaderText(header);
    _variableTime = header.frameTime == 0.0f;
    // The header is already written, so no event can land ahead of it. The callbacks capture
    // `this`, so the recorder must stay at its address until Finish.
    _fed = InputSystem::Fed().SubscribeScoped([this](const InputEvent& event) {
        Write(ReplayRecord{.frame = Time::FrameCount(), .event = event});
    });
    // A frame's length is known once it has begun; it belongs before that frame's tick.
    if (_variableTime)
        _frames = Engine::Current().FrameStarted().SubscribeScoped([this] {
            // The count already includes the frame that has just begun, hence the minus 1: in the
            // first frame it reads 1 and the record says 0. Events fed before that frame saw a
            // count of 0 too, so file order stays ascending.
            Write(ReplayRecord{.frame = Time::FrameCount() - 1, .isTime = true, .seconds = Time::UnscaledDeltaTime()});
        });
    return true;
}

void InputRecorder::Write(const ReplayRecord& record) { _out << RecordLine(record); }

// Unsubscribes before writing the end line, since a record after it would make the file unreadable
// for ParseReplay. A stream keeps its failed state, so the single check after close covers every
// earlier write as well as the final flush.
bool InputRecorder::Finish() {
    _fed.Reset();
    _frames.Reset();
    _out << EndLine(Time::FrameCount());
    _out.close();
    return !_out.fail();
}

// ---- playing --------------------------------------------------------------------------------

void InputReplayer::Start() {
    // Reseeding has to come before the first frame, so that the run draws the same random numbers
    // from its start.
    RandomExt::Shared().seed(_file.header.seed);
    // Screen positions and the layout mean what they meant on the recorded screen.
    InputSystem::Feed({InputEvent::Kind::Screen, _file.header.screenWidth, _file.header.screenHeight, Vector2(0.0f)},
                      InputSource::Replay);
    Time::SetFixedFrameTime(_file.header.frameTime);
    InputSystem::SetReplayDriven(true);
}

void InputReplayer::PrepareRun() const {
    // A run recorded without autoplay keeps its settings. Otherwise the tutorial stays available
    // for Play and is turned off for Idle.
    if (_file.header.autoplay != ReplayHeader::Autoplay::None)
        PrepareAutoplayedRun(_file.header.autoplay != ReplayHeader::Autoplay::Idle);
}

// `_next` stays where the last call stopped, so each record is used once. With "0 key 32 down", "0
// time 0.016" and "1 time 0.017", the call at count 0 feeds the key, sets `_seconds` to 0.016 and
// stops at the third line, which waits for count 1.
void InputReplayer::FeedDue() {
    const std::uint64_t frame = Time::FrameCount();
    for (; _next < _file.records.size() && _file.records[_next].frame <= frame; ++_next) {
        const ReplayRecord& r = _file.records[_next];
        if (r.isTime) _seconds = r.seconds;
        else InputSystem::Feed(r.event, InputSource::Replay);
    }
}

// For varying frames this is the length FeedDue last met, so it has to be asked after FeedDue;
// before that it would give the previous frame's length, or 0 at the start.
float InputReplayer::FrameSeconds(float live) const { return _file.header.frameTime > 0.0f ? live : _seconds; }

// The count is of frames already run, so with an end at frame 2, frames 0 and 1 are played and the
// run is finished once the count reads 2.
bool InputReplayer::Finished() const { return Time::FrameCount() >= _file.endFrame; }

// ---- digest ---------------------------------------------------------------------------------

namespace {

struct Fnv1a {
    std::uint64_t value = 0xcbf29ce484222325ull;
    // Takes the word's bytes lowest first by shifting, so the result does not depend on the
    // machine's byte order. The exclusive or comes before the multiplication, as FNV-1a requires.
    void Add(std::uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            value ^= (word >> (8 * i)) & 0xffu;
            value *= 0x100000001b3ull;
        }
    }
    void Add(float f) {
        std::uint32_t bits;
        // Copies the bits rather than converting the value, so a difference in the last bit shows,
        // and 0.0 and -0.0 count as different.
        std::memcpy(&bits, &f, sizeof bits);
        Add(bits);
    }
};

}  // namespace

BodyDigest DigestBodies() {
    BodyDigest digest;
    Engine* engine = Engine::TryCurrent();
    // Without an engine the digest stays 0 of 0 bodies. An engine without any bodies gives the
    // hash's starting value instead.
    if (!engine) return digest;
    Fnv1a hash;
    std::vector<Rigidbody*> bodies;
    auto addScene = [&](const Scene& scene) {
        for (const GameObject* root : scene.GetRootGameObjects()) {
            // One buffer serves all the roots and is emptied for each, so that no body is hashed
            // under two of them.
            bodies.clear();
            root->GetComponentsInChildren(bodies, true);
            for (const Rigidbody* body : bodies) {
                const Vector3 p = body->GetPosition();
                const Quaternion q = body->GetRotation();
                // Seven floats, so 28 bytes a body, position first and then w, x, y, z. The hash
                // depends on order: changing it, or the order of the scenes, changes the digest of
                // the same poses and breaks comparison with digests printed earlier.
                for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) hash.Add(f);
                ++digest.bodies;
            }
        }
    };
    for (const Scene* scene : engine->LoadedScenes()) addScene(*scene);
    addScene(engine->PersistentScene());
    digest.value = hash.value;
    return digest;
}

std::string DigestLine(const BodyDigest& digest) {
    char line[64];
    // The hash is padded with zeros to 16 digits, so lines of two runs can be compared as text.
    // The cast matches %llx on platforms where uint64_t is another type.
    std::snprintf(line, sizeof line, "digest %016llx of %d bodies", static_cast<unsigned long long>(digest.value),
                  digest.bodies);
    return line;
}

}  // namespace tether::app
