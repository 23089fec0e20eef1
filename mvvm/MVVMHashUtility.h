#pragma once
// A stable 128-bit fingerprint of a model's member list (GUIDs and names in order), so
// generated facades can tell that the model they were written for has changed.
#include <cstdint>
#include <string>
#include <string_view>

namespace tether {

class DataModel;

struct Hash128 {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    bool operator==(const Hash128&) const = default;
    // 32 lowercase hexadecimal digits.
    std::string ToString() const;
};

// 128-bit FNV-1a, fed incrementally.
class IncrementalHash128 {
public:
    IncrementalHash128();
    void Append(std::string_view text);
    Hash128 Result() const;

private:
    std::uint64_t _high;
    std::uint64_t _low;
};

class MVVMHashUtility {
public:
    static Hash128 ScriptGenerationSensitiveHash(const DataModel& model);
};

}  // namespace tether
