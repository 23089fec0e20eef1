#pragma once
// The engine log. Every message goes to stderr, to the log file in the data folder (once one
// is set) and to every subscriber as (message, stack trace or empty, level).
//
// Stderr and the file stay readable however noisy the game gets: a line that repeats the one
// before it is counted instead of written, and "... repeated N times" follows once a different
// line comes (or the file closes); and the file rotates at a size limit, so it never holds
// much more than twice the limit with its one older copy. Subscribers still get every message.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Assert.h"
#include "engine/core/CallbackList.h"

namespace tether {

class Object;

enum class LogLevel { Info, Warning, Error, Assert, Exception };

const char* LogLevelName(LogLevel level);

class Log {
public:
    static void Info(std::string_view message, const Object* context = nullptr);
    static void Warning(std::string_view message, const Object* context = nullptr);
    static void Error(std::string_view message, const Object* context = nullptr);
    // A failed invariant: logged with a stack trace; the program carries on.
    static void Assert(std::string_view message, const Object* context = nullptr);
    // An exception caught by the engine (a component threw): logged with a stack trace.
    static void Exception(std::string_view message, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view message, const Object* context = nullptr);

    // Every message, after it is written.
    static CallbackSink<const std::string&, const std::string&, LogLevel>& MessageReceived();

    // Opens (appending) the log file; an empty path closes it.
    static bool OpenFile(const std::string& path);

    // A line that would take the file past this many bytes first renames it to "<path>.1"
    // (replacing an older one) and starts a new file. A line longer than the limit still goes
    // whole into a file of its own.
    static constexpr std::uintmax_t kDefaultFileSizeLimit = 4u << 20;  // 4 MiB
    static std::uintmax_t FileSizeLimit();
    static void SetFileSizeLimit(std::uintmax_t bytes);
    // Silences stderr (tests that expect errors); subscribers and the file still receive all.
    static void SetEchoToStderr(bool echo);
    // The stack of the caller as text, one frame a line.
    static std::string CaptureStackTrace(int skipFrames = 1);
};

}  // namespace tether
