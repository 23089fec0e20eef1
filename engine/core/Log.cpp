/*
 * Turns log calls into text lines and sends them to stderr, an optional file and the subscribers.
 * The level shorthands lead to Log::Write, which builds the line, passes it to the one shared
 * LogOutput and then invokes the subscribers. LogOutput holds back consecutive repeats before
 * either output sees them, then strips or colours the markup and rotates the file by size.
 * Subscribers sit outside that filter and receive each message.
 */
#include "engine/core/Log.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/core/Object.h"
#include "engine/core/RichText.h"
#include "engine/platform/Platform.h"

namespace tether {

namespace {

// Where written lines go: stderr and the file, with repeats counted and the file rotated.
class LogOutput {
public:
    ~LogOutput() { Close(); }

    // Takes ownership of `file`. Since OpenFile appends, the count starts from the bytes already
    // there, or from 0 when the size can't be read.
    void Open(std::FILE* file, std::string path) {
        Close();
        _file = file;
        _path = std::move(path);
        std::error_code ec;
        _size = std::filesystem::file_size(_path, ec);
        if (ec) _size = 0;
    }
    void Close() {
        // Must come before fclose, so a pending count still reaches the file it belongs to.
        // Clearing `_last` then makes the next line appear in full, even if it equals the last one
        // in the old file.
        FlushRepeats();
        _last.clear();
        if (_file) std::fclose(_file);
        _file = nullptr;
        _path.clear();
    }

    // `line` is the line without its newline, markup and all; `trace` is written after it, to
    // the file only. Both outputs are plain text: the markup is dropped, or drawn as colour on a
    // terminal that shows it.
    void Write(const std::string& line, const std::string& trace) {
        // Only the line is compared, so a repeat with a different trace is counted too and its
        // trace isn't written. Three equal lines in a row give one written line and `_repeats` =
        // 2, reported as "... repeated 2 times" before the next different line.
        if (line == _last) {
            ++_repeats;
            return;
        }
        FlushRepeats();
        Emit(line, trace);
        _last = line;
    }

    bool echo = true;
    std::uintmax_t limit = Log::kDefaultFileSizeLimit;

private:
    void FlushRepeats() {
        if (_repeats == 0) return;
        // Goes through Emit, not Write, so the count line never becomes `_last`.
        Emit("... repeated " + std::to_string(_repeats) + (_repeats == 1 ? " time" : " times"), {});
        _repeats = 0;
    }

    void Emit(const std::string& markedUp, const std::string& trace) {
        if (echo) {
            // Asked once, at the first echoed line, and kept for the rest of the process.
            static const bool colour = RichText::TerminalShowsColour(STDERR_FILENO);
            std::fprintf(stderr, "%s\n", (colour ? RichText::ToAnsi(markedUp) : RichText::Strip(markedUp)).c_str());
        }
        if (!_file) return;
        const std::string line = RichText::Strip(markedUp);
        const std::uintmax_t bytes = line.size() + 1 + trace.size();
        // An empty file never rotates, which lets an overlong line in whole. With a limit of 100
        // and `_size` 90, a 9-character line without a trace takes 10 bytes with its newline and
        // still fits; a 10-character one would make 101 and rotates first.
        if (_size > 0 && _size + bytes > limit) Rotate();
        // Rotate leaves `_file` null when it can't reopen the path; from then on only stderr is
        // written until another file is opened.
        if (!_file) return;
        std::fprintf(_file, "%s\n", line.c_str());
        if (!trace.empty()) std::fputs(trace.c_str(), _file);
        std::fflush(_file);
        _size += bytes;
    }

    void Rotate() {
        std::fclose(_file);
        std::error_code ec;
        std::filesystem::rename(_path, _path + ".1", ec);
        // A file that cannot be renamed starts over: the limit holds either way.
        _file = std::fopen(_path.c_str(), ec ? "w" : "a");
        _size = 0;
        // Printed directly, because a Log call here would re-enter this object halfway through a
        // line.
        if (!_file && echo) std::fprintf(stderr, "[error] Cannot reopen the log file %s\n", _path.c_str());
    }

    std::FILE* _file = nullptr;
    std::string _path;
    std::uintmax_t _size = 0;
    std::string _last;         // the last line written, which a repeat would match
    std::uint64_t _repeats = 0;  // lines matching it since, not written yet
};

struct LogState {
    CallbackList<const std::string&, const std::string&, LogLevel> received;
    LogOutput output;
};
// Built on first use, so logging also works from static initialisers.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Assert: return "assert";
        case LogLevel::Exception: return "exception";
    }
    return "?";
}

void Log::Info(std::string_view m, const Object* c) { Write(LogLevel::Info, m, c); }
void Log::Warning(std::string_view m, const Object* c) { Write(LogLevel::Warning, m, c); }
void Log::Error(std::string_view m, const Object* c) { Write(LogLevel::Error, m, c); }
void Log::Assert(std::string_view m, const Object* c) { Write(LogLevel::Assert, m, c); }
void Log::Exception(std::string_view m, const Object* c) { Write(LogLevel::Exception, m, c); }

void AssertionFailed(std::string_view m) { Log::Assert(std::string("Assertion failed: ").append(m)); }

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
    auto& s = State();
    std::string text(message);
    const bool traced = level == LogLevel::Error || level == LogLevel::Assert || level == LogLevel::Exception;
    // Captured even when the line turns out to be a repeat, since subscribers get the trace
    // regardless.
    const std::string trace = traced ? CaptureStackTrace(2) : std::string();
    std::string line = std::string("[") + LogLevelName(level) + "] " + text;
    if (context && !context->GetName().empty()) line += " (" + context->GetName() + ")";
    s.output.Write(line, trace);
    // Subscribers get the bare text, without the level prefix and context name that the written
    // line carries.
    s.received.Invoke(text, trace, level);
}

CallbackSink<const std::string&, const std::string&, LogLevel>& Log::MessageReceived() { return State().received; }

bool Log::OpenFile(const std::string& path) {
    auto& s = State();
    // The old file is closed before the new one is tried, so a failed open leaves no log file at
    // all.
    s.output.Close();
    if (path.empty()) return true;
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file) return false;
    s.output.Open(file, path);
    return true;
}

std::uintmax_t Log::FileSizeLimit() { return State().output.limit; }
void Log::SetFileSizeLimit(std::uintmax_t bytes) { State().output.limit = bytes; }

void Log::SetEchoToStderr(bool echo) { State().output.echo = echo; }

// The extra one accounts for this function's own frame: Write's 2 reaches the platform as 3.
std::string Log::CaptureStackTrace(int skipFrames) { return Platform::StackTrace(skipFrames + 1); }

}  // namespace tether
