/*
 * Feeds the GUID and then the name of each present member into a running 128-bit hash, so order,
 * names and identities all count. The state is kept as two 64-bit halves, joined only while text
 * is appended.
 */
#include "mvvm/MVVMHashUtility.h"

#include "engine/core/Log.h"
#include "mvvm/DataModel.h"
#include "mvvm/MVVMErrors.h"

namespace tether {

namespace {
__extension__ typedef unsigned __int128 Uint128;
constexpr Uint128 kOffset = (Uint128(0x6c62272e07bb0142ull) << 64) | 0x62b821756295c58dull;
constexpr Uint128 kPrime = (Uint128(0x0000000001000000ull) << 64) | 0x000000000000013bull;
}  // namespace

IncrementalHash128::IncrementalHash128()
    : _high(static_cast<std::uint64_t>(kOffset >> 64)), _low(static_cast<std::uint64_t>(kOffset)) {}

void IncrementalHash128::Append(std::string_view text) {
    Uint128 h = (Uint128(_high) << 64) | _low;
    // The bytes must be unsigned: a signed one above 0x7f would sign-extend and flip the upper
    // bits of the hash.
    for (unsigned char c : text) {
        h ^= c;
        h *= kPrime;
    }
    // A terminator keeps ("ab", "c") and ("a", "bc") apart.
    h ^= 0xffu;
    h *= kPrime;
    _high = static_cast<std::uint64_t>(h >> 64);
    _low = static_cast<std::uint64_t>(h);
}

Hash128 IncrementalHash128::Result() const { return Hash128{_high, _low}; }

std::string Hash128::ToString() const {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(32, '0');
    // Digit i counts from the lowest four bits, so each half fills from its right end: low = 0x1f
    // puts 'f' at 31 and '1' at 30.
    for (int i = 0; i < 16; ++i) {
        text[15 - i] = kHex[(high >> (4 * i)) & 0xf];
        text[31 - i] = kHex[(low >> (4 * i)) & 0xf];
    }
    return text;
}

Hash128 MVVMHashUtility::ScriptGenerationSensitiveHash(const DataModel& model) {
    IncrementalHash128 hash;
    const auto& members = model.Members();
    for (std::size_t i = 0; i < members.size(); ++i) {
        // A missing member adds nothing, so the hash equals that of the list without the gap.
        if (!members[i]) {
            Log::Error("Member on index " + std::to_string(i) + " is missing in model " + mvvm::Describe(&model));
            continue;
        }
        hash.Append(members[i]->GUID());
        hash.Append(members[i]->GetName());
    }
    return hash.Result();
}

}  // namespace tether
