#pragma once
// The one check every save ID and sub-folder name passes before a path is built from it: a
// single path component of letters, digits, '_', '-' and '.', not "." or "..", at most 64
// characters. Nothing else can name a file, so no ID reaches outside the save folder.
#include <string>
#include <string_view>

namespace tether {

struct SaveFileName {
    static constexpr std::size_t kMaxLength = 64;
    // Empty when `name` is acceptable, else why it is not.
    static std::string Problem(std::string_view name);
    static bool IsValid(std::string_view name) { return Problem(name).empty(); }
};

}  // namespace tether
