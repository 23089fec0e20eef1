#pragma once
// The tweening subsystem's one way into the engine log: every line reads "TWEENING: <message>".
#include <exception>
#include <string_view>

#include "engine/core/Log.h"

namespace tether {

class TweeningUtil {
public:
    static constexpr std::string_view kTag = "TWEENING";

    static void Log(std::string_view message, LogLevel level = LogLevel::Info);
    // The message followed by the exception's text, at info level.
    static void LogExceptionWithMessage(const std::exception& exception, std::string_view message);
};

}  // namespace tether
