/*
 * Names update types for messages and puts the subsystem's tag before each logged message.
 */
#include "tweening/TweeningUtil.h"

#include <string>

#include "tweening/UpdateType.h"

namespace tether {

const char* UpdateTypeName(UpdateType type) {
    switch (type) {
        case UpdateType::Update: return "Update";
        case UpdateType::FixedUpdate: return "FixedUpdate";
        case UpdateType::LateUpdate: return "LateUpdate";
        case UpdateType::Segmented: return "Segmented";
    }
    // Reached for values outside the enum, such as 7 cast to UpdateType.
    return "Unknown";
}

void TweeningUtil::Log(std::string_view message, LogLevel level) {
    std::string line;
    // The 2 covers the colon and space, so the appends need no further allocation.
    line.reserve(kTag.size() + 2 + message.size());
    line.append(kTag).append(": ").append(message);
    ::tether::Log::Write(level, line);
}

void TweeningUtil::LogExceptionWithMessage(const std::exception& exception, std::string_view message) {
    std::string text(message);
    text.append("\n").append(exception.what());
    Log(text, LogLevel::Info);
}

}  // namespace tether
