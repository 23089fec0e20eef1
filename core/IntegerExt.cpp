/*
 * Wraps integers into list positions and writes byte counts as short readable text.
 */
#include "core/IntegerExt.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace tether::IntegerExt {

int MapAsIndex(int i, int step, int length) {
    if (step == 0 || length <= 0) return 0;
    // Floor and the correction below keep negative input in range: i = -1, step 2, length 3 gives
    // slot -1, then index 2. Working in double also avoids overflow when the lowest int is divided
    // by -1.
    const double slot = std::floor(static_cast<double>(i) / step);
    double index = std::fmod(slot, static_cast<double>(length));
    if (index < 0) index += length;
    return static_cast<int>(index);
}

std::string FormatAsSize(std::int64_t bytes) {
    static constexpr const char* kSuffixes[] = {"Bytes", "KB", "MB", "GB", "TB", "PB"};
    constexpr int kLast = static_cast<int>(std::size(kSuffixes)) - 1;
    double size = static_cast<double>(bytes);
    int unit = 0;
    // The unit moves up once the rounded quotient reaches 1, so under the default rounding mode
    // 512 stays "512.0Bytes" while 600 becomes "0.6KB".
    while (unit < kLast && std::nearbyint(size / 1024.0) >= 1.0) {
        size /= 1024.0;
        ++unit;
    }
    // One decimal with thousands separators, independent of the process locale.
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.1f", std::fabs(size));
    std::string whole(digits, std::strchr(digits, '.'));
    std::string text;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // Puts a comma wherever a multiple of three digits remains, so "8192" becomes "8,192".
        if (i > 0 && (whole.size() - i) % 3 == 0) text.push_back(',');
        text.push_back(whole[i]);
    }
    text += std::strchr(digits, '.');
    if (size < 0) text.insert(text.begin(), '-');
    return text + kSuffixes[unit];
}

}  // namespace tether::IntegerExt
