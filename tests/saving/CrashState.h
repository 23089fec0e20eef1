#pragma once
// The state the crash writer saves, shared with the test that checks it.
#include <string>

namespace tether::crash_state {

inline constexpr const char* kModel = "crash-model";
inline constexpr int kInts = 50;

// A text of about 40 KB made of n, so a write takes long enough to be interrupted.
inline std::string Text(int n) {
    const std::string unit = std::to_string(n) + ";";
    std::string text;
    while (text.size() < 40000) text += unit;
    return text;
}

}  // namespace tether::crash_state
