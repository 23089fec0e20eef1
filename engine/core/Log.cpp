#include "engine/core/Log.h"

#include <execinfo.h>

#include <cstdio>
#include <memory>

#include "engine/core/Object.h"

namespace tether {

namespace {
struct LogState {
    CallbackList<const std::string&, const std::string&, LogLevel> received;
    std::FILE* file = nullptr;
    bool echo = true;
    ~LogState() {
        if (file) std::fclose(file);
    }
};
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
    const std::string trace = traced ? CaptureStackTrace(2) : std::string();
    std::string line = std::string("[") + LogLevelName(level) + "] " + text;
    if (context && !context->GetName().empty()) line += " (" + context->GetName() + ")";
    if (s.echo) std::fprintf(stderr, "%s\n", line.c_str());
    if (s.file) {
        std::fprintf(s.file, "%s\n", line.c_str());
        if (traced) std::fprintf(s.file, "%s", trace.c_str());
        std::fflush(s.file);
    }
    s.received.Invoke(text, trace, level);
}

CallbackSink<const std::string&, const std::string&, LogLevel>& Log::MessageReceived() { return State().received; }

bool Log::OpenFile(const std::string& path) {
    auto& s = State();
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void Log::SetEchoToStderr(bool echo) { State().echo = echo; }

std::string Log::CaptureStackTrace(int skipFrames) {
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

}  // namespace tether
