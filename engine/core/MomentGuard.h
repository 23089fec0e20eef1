#pragma once
// The one error path for component moments and the callbacks the engine makes on a
// component's behalf: an exception that escapes becomes one log line naming the component's
// type, its object and the moment, so one broken component cannot stop the frame for
// everyone else.
#include <exception>

namespace tether {

class Component;

// Logs `<moment> of <Type> on "<object>" threw: <what>` at the Exception level; `what` is
// null for an exception that is not a std::exception.
void LogMomentException(const Component& component, const char* moment, const char* what);

// Calls `call` (one moment of `component`, e.g. "Update" or "OnCollisionEnter"), logging
// whatever escapes it.
template <typename F>
void GuardMoment(const Component& component, const char* moment, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        LogMomentException(component, moment, e.what());
    } catch (...) {
        LogMomentException(component, moment, nullptr);
    }
}

}  // namespace tether
