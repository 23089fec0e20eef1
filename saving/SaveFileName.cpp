/*
 * Decides whether a string may serve as one path component and answers with the first objection
 * found.
 */
#include "saving/SaveFileName.h"

namespace tether {

std::string SaveFileName::Problem(std::string_view name) {
    if (name.empty()) return "it is empty";
    if (name.size() > kMaxLength) return "it is longer than " + std::to_string(kMaxLength) + " characters";
    if (name == "." || name == "..") return "it names a folder, not a file";
    // '/' and '\' are outside the set, so an accepted name cannot add a path level.
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return "only letters, digits, '_', '-' and '.' are allowed";
    }
    return {};
}

}  // namespace tether
