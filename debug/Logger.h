#pragma once
// Keeps the latest engine log messages as colour-tagged lines for the debug panel's console:
//   <color=red>[14:03:07 E] "message"\n<stack trace></color>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace tether {

class Logger : public Component {
    TETHER_TYPE(Logger, Component)

public:
    // The most entries a logger may be authored to keep.
    static constexpr int kMaxLogsCount = 100000;

    enum class LogTypeFilter : std::uint32_t {
        None = 0,
        Log = 1,
        Warning = 2,
        Error = 4,
        Assert = 8,
        Exception = 16,
        All = 31,
    };

    Logger() = default;

    // The kept lines, oldest first.
    const std::vector<std::string>& Logs() const { return _logs; }
    // Empties the list and raises onLogUpdate.
    void Clear();
    CallbackSink<>& onLogUpdate() { return _onLogUpdate; }

    void SetFilter(LogTypeFilter filter) { _captureLogsFromCategory = filter; }
    void SetMaxLogsCount(int count) { _maxLogsCount = count < 1 ? 1 : count; }
    int MaxLogsCount() const { return _maxLogsCount < 1 ? 1 : _maxLogsCount; }
    void SetLogStacktrace(bool on) { _logStacktrace = on; }

    // One message of the engine log, as the subscription delivers it.
    void HandleLog(const std::string& message, const std::string& stackTrace, LogLevel level);

    // Colour and short name of a log kind.
    static const char* ColorOf(LogLevel level);
    static const char* ShortNameOf(LogLevel level);
    static LogTypeFilter FlagOf(LogLevel level);

    void OnEnable() override;
    void OnDisable() override;

private:
    LogTypeFilter _captureLogsFromCategory = LogTypeFilter::All;
    int _maxLogsCount = 100;
    bool _logStacktrace = true;

    std::string _builder;
    std::vector<std::string> _logs;
    CallbackList<> _onLogUpdate;
    ScopedSubscription _subscription;
};

constexpr Logger::LogTypeFilter operator|(Logger::LogTypeFilter a, Logger::LogTypeFilter b) {
    return Logger::LogTypeFilter(std::uint32_t(a) | std::uint32_t(b));
}

}  // namespace tether
