/*
 * Rounds by scaling to whole units and back, then prints the shortest digits that identify the
 * result.
 */
#include "mvvm/NumbersFormatter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tether {

std::string NumbersFormatter::FormatDefault(double value, int maxDigitsAfterPoint) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    const int digits = std::clamp(maxDigitsAfterPoint, 0, 15);
    const double scale = std::pow(10.0, digits);
    // With one digit, 2.25 scales to 22.5, rounds to 22 and gives 2.2. A product that overflows to
    // infinity leaves the value unrounded.
    const double scaled = value * scale;
    // Beyond 2^53 every double is whole: rounding would only add scaling error.
    double rounded = std::fabs(scaled) < 9007199254740992.0 ? std::nearbyint(scaled) / scale : value;
    if (rounded == 0.0) rounded = 0.0;  // no "-0"
    // Has room for the largest double: 309 digits and a sign.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

}  // namespace tether
