#pragma once
// The one way tests listen to the engine log: a capture that records lines from its creation to
// its end. It unsubscribes however the test leaves its scope (an early ASSERT_ included), so no
// callback outlives the frame it writes into.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace tether::test {

class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string message;
    };

    // Records every line at `minimum` or worse (Info < Warning < Error < Assert < Exception).
    explicit LogCapture(LogLevel minimum = LogLevel::Info) {
        _subscription = Log::MessageReceived().SubscribeScoped(
            [this, minimum](const std::string& message, const std::string&, LogLevel level) {
                if (level >= minimum) _lines.push_back({level, message});
            });
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return _lines; }
    // The recorded messages, oldest first.
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        out.reserve(_lines.size());
        for (const Line& line : _lines) out.push_back(line.message);
        return out;
    }
    bool Empty() const { return _lines.empty(); }
    // How many recorded messages contain `text`.
    int Count(std::string_view text) const {
        int n = 0;
        for (const Line& line : _lines) n += line.message.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    bool Has(std::string_view text) const { return Count(text) > 0; }
    // Every recorded line, "[level] message" one a line: for failure messages.
    std::string All() const {
        std::string out;
        for (const Line& line : _lines)
            out.append("[").append(LogLevelName(line.level)).append("] ").append(line.message).append("\n");
        return out;
    }
    void Clear() { _lines.clear(); }

private:
    std::vector<Line> _lines;
    ScopedSubscription _subscription;
};

}  // namespace tether::test
