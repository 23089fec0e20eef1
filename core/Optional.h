#pragma once
// An authored value with an on/off switch. Unlike std::optional the value is kept while the
// switch is off, so turning it back on restores what the author wrote.
#include <utility>

namespace tether {

template <typename T>
struct Optional {
    bool enabled = false;
    T value{};

    Optional() = default;
    Optional(T v) : enabled(true), value(std::move(v)) {}
    Optional(T v, bool on) : enabled(on), value(std::move(v)) {}

    // Calls action(value) only when enabled.
    template <typename F>
    void IfEnabled(F&& action) const {
        if (enabled) std::forward<F>(action)(value);
    }

    // The value, whether or not enabled.
    operator const T&() const { return value; }
    explicit operator bool() const { return enabled; }
};

}  // namespace tether
