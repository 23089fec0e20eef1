/*
 * Subscribes to the engine log on construction and keeps the text of error messages in order of
 * arrival until it is cleared or destroyed.
 */
#pragma once
// Collects the engine log's errors while it lives.
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace tether {

class LogCapture {
public:
    LogCapture() {
        _id = Log::MessageReceived().Subscribe([this](const std::string& m, const std::string&, LogLevel level) {
            if (level == LogLevel::Error) _errors.push_back(m);
        });
    }
    // The callback holds `this`, so it must not outlive the object.
    ~LogCapture() { Log::MessageReceived().Unsubscribe(_id); }
    const std::vector<std::string>& Errors() const { return _errors; }
    void Clear() { _errors.clear(); }

private:
    SubscriptionId _id = 0;
    std::vector<std::string> _errors;
};

}  // namespace tether
