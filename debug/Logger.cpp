#include "debug/Logger.h"

#include <ctime>
#include <locale>
#include <sstream>
#include <iomanip>

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(Logger) {
    type.Field("captureLogsFromCategory", &Logger::_captureLogsFromCategory);
    type.Field("maxLogsCount", &Logger::_maxLogsCount);
    type.Field("logStacktrace", &Logger::_logStacktrace);
}

Logger::~Logger() { Log::MessageReceived().Unsubscribe(_subscription); }

void Logger::OnEnable() {
    Log::MessageReceived().Unsubscribe(_subscription);
    _subscription = Log::MessageReceived().Subscribe(this, &Logger::HandleLog);
}

void Logger::OnDisable() {
    Log::MessageReceived().Unsubscribe(_subscription);
    _subscription = 0;
}

void Logger::Clear() {
    _logs.clear();
    _onLogUpdate.Invoke();
}

const char* Logger::ColorOf(LogLevel level) {
    switch (level) {
        case LogLevel::Error:
        case LogLevel::Assert:
        case LogLevel::Exception: return "red";
        case LogLevel::Warning: return "yellow";
        case LogLevel::Info: return "white";
    }
    return "magenta";
}

const char* Logger::ShortNameOf(LogLevel level) {
    switch (level) {
        case LogLevel::Error:
        case LogLevel::Exception: return "E";
        case LogLevel::Assert: return "A";
        case LogLevel::Warning: return "W";
        case LogLevel::Info: return "I";
    }
    return "";
}

Logger::LogTypeFilter Logger::FlagOf(LogLevel level) {
    switch (level) {
        case LogLevel::Error: return LogTypeFilter::Error;
        case LogLevel::Assert: return LogTypeFilter::Assert;
        case LogLevel::Warning: return LogTypeFilter::Warning;
        case LogLevel::Info: return LogTypeFilter::Log;
        case LogLevel::Exception: return LogTypeFilter::Exception;
    }
    return LogTypeFilter::None;
}

void Logger::HandleLog(const std::string& message, const std::string& stackTrace, LogLevel level) {
    if ((std::uint32_t(FlagOf(level)) & std::uint32_t(_captureLogsFromCategory)) == 0) return;

    // The local time in the long time pattern of the user's locale.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::ostringstream time;
    try {
        time.imbue(std::locale(""));
    } catch (const std::runtime_error&) {
        // An unknown locale in the environment: the classic one serves.
    }
    time << std::put_time(&local, "%X");

    _builder.clear();
    _builder.append("<color=").append(ColorOf(level)).append(">[").append(time.str()).append(" ");
    _builder.append(ShortNameOf(level)).append("] \"").append(message).append("\"\n");
    if (_logStacktrace) _builder.append(stackTrace);
    _builder.append("</color>");

    if (int(_logs.size()) < MaxLogsCount()) {
        _logs.push_back(_builder);
    } else {
        // Full: the oldest line goes and the others move up one place.
        std::move(_logs.begin() + 1, _logs.end(), _logs.begin());
        _logs.back() = _builder;
    }
    _onLogUpdate.Invoke();
}

}  // namespace tether
