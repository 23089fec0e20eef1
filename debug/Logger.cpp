/*
 * Receives engine log messages while enabled, filters them by kind and keeps the latest as
 * coloured text lines. HandleLog formats each message in a reused string, stores it in a list of
 * limited length and raises the update event. Clear raises the same event, so a listener needs
 * just one handler to stay current.
 */
#include "debug/Logger.h"

#include <algorithm>
#include <ctime>
#include <locale>
#include <iomanip>
#include <ostream>
#include <streambuf>

#include "engine/reflect/Serializer.h"

namespace tether {

namespace {

// Formats times in the user's locale; made once, since looking a locale up is slow.
class LocaleTime {
public:
    LocaleTime() {
        try {
            // The empty name selects the locale set in the environment, and the constructor throws
            // when the system doesn't have it.
            _locale = std::locale("");
        } catch (const std::runtime_error&) {
            // An unknown locale in the environment: the classic one serves.
        }
        _stream.imbue(_locale);
    }
    std::size_t put(char* out, std::size_t capacity, const char* format, const std::tm* time) {
        // Makes the stream write straight into the caller's array. Text beyond the capacity is
        // dropped, and no terminating zero is written, so the caller must use the returned length.
        _buffer.pubsetbuf(out, std::streamsize(capacity));
        _stream.rdbuf(&_buffer);
        // A stream in an error state writes nothing, as after a text that did not fit, so the
        // state is reset before each use.
        _stream.clear();
        _stream << std::put_time(time, format);
        return std::size_t(_buffer.written());
    }

private:
    struct Buffer : std::streambuf {
        std::streambuf* setbuf(char* s, std::streamsize n) override {
            setp(s, s + n);
            return this;
        }
        std::streamsize written() const { return pptr() - pbase(); }
    };
    std::locale _locale = std::locale::classic();
    Buffer _buffer;
    std::ostream _stream{nullptr};
};

LocaleTime& UserLocaleTime() {
    static LocaleTime instance;
    return instance;
}

}  // namespace

TETHER_REGISTER(Logger) {
    type.Field("captureLogsFromCategory", &Logger::_captureLogsFromCategory);
    type.Field("maxLogsCount", &Logger::_maxLogsCount, FieldLimits::Between(1, Logger::kMaxLogsCount));
    type.Field("logStacktrace", &Logger::_logStacktrace);
}

// Messages sent while the component is disabled are not captured; the lines already kept stay.
void Logger::OnEnable() { _subscription = Log::MessageReceived().SubscribeScoped(this, &Logger::HandleLog); }

void Logger::OnDisable() { _subscription.Reset(); }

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

// A level outside the enum maps to None, which shares no bit with any filter, so HandleLog drops
// it.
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
    // With a filter of Warning and Error (2 | 4 = 6), an Info message gives 1 & 6 = 0 and is
    // dropped, while a warning gives 2 & 6 = 2 and is kept.
    if ((std::uint32_t(FlagOf(level)) & std::uint32_t(_captureLogsFromCategory)) == 0) return;

    // The local time in the long time pattern of the user's locale.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The re-entrant form fills the local struct instead of a buffer shared by the whole process.
    localtime_r(&now, &local);
    char time[64];
    const std::size_t timeLength = UserLocaleTime().put(time, sizeof time, "%X", &local);

    // Clearing keeps the string's storage, so later messages of similar length need no new
    // allocation here.
    _builder.clear();
    _builder.append("<color=").append(ColorOf(level)).append(">[").append(time, timeLength).append(" ");
    _builder.append(ShortNameOf(level)).append("] \"").append(message).append("\"\n");
    if (_logStacktrace) _builder.append(stackTrace);
    _builder.append("</color>");

    if (int(_logs.size()) < MaxLogsCount()) {
        _logs.push_back(_builder);
    } else {
        // Full: the oldest line goes and the others move up one place; its storage takes the
        // new line.
        std::rotate(_logs.begin(), _logs.begin() + 1, _logs.end());
        _logs.back() = _builder;
    }
    // Once the list is full its size no longer changes, so listeners have to go by this event and
    // not by the count.
    _onLogUpdate.Invoke();
}

}  // namespace tether
