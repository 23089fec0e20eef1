/*
 * Makes, parses and prints 128-bit identities, and reads and writes them as JSON text. Parse and
 * ToString share one byte order, so a parsed non-empty value prints back as the same text in lower
 * case. Malformed JSON input is reported through the context and leaves the target value as it
 * was.
 */
#include "engine/assets/Guid.h"

#include <unistd.h>

#include <random>

#include <nlohmann/json.hpp>

#include "engine/reflect/Serializer.h"

namespace tether {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
bool IsHyphenAt(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }
}  // namespace

Guid Guid::NewRandom() {
    std::array<std::uint8_t, 16> bytes{};
    // getentropy fills up to 256 bytes at once from getrandom(2), or from the browser's crypto
    // source in the web build.
    if (::getentropy(bytes.data(), bytes.size()) != 0) {
        // No such source (very old kernels): the library's device is the next best.
        std::random_device device;
        for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(device());
    }
    // The masks keep the random low bits: 0xab becomes 0x4b here, and 0xff in byte 8 becomes 0xbf.
    // These fixed bits also mean the result can never be the all-zero empty GUID.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // variant 1
    return Guid(bytes);
}

std::optional<Guid> Guid::Parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    std::array<std::uint8_t, 16> bytes{};
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsHyphenAt(i)) {
            if (text[i] != '-') return std::nullopt;
            continue;
        }
        const int d = HexDigit(text[i]);
        if (d < 0) return std::nullopt;
        // The first digit of a pair is the high half: "4b" gives 0x40, then 0x4b. The 36
        // characters less 4 hyphens are 32 digits, which fill the 16 bytes exactly.
        bytes[nibble / 2] = static_cast<std::uint8_t>(bytes[nibble / 2] | (nibble % 2 == 0 ? d << 4 : d));
        ++nibble;
    }
    return Guid(bytes);
}

std::string Guid::ToString() const {
    if (IsEmpty()) return {};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < _bytes.size(); ++i) {
        // Bytes 4, 6, 8 and 10 start right after text positions 8, 13, 18 and 23, matching
        // IsHyphenAt.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kDigits[_bytes[i] >> 4];
        out += kDigits[_bytes[i] & 0x0f];
    }
    return out;
}

void Serializer<Guid>::Read(const nlohmann::json& in, Guid& v, SerializeContext& ctx) {
    if (in.is_null() || (in.is_string() && in.get_ref<const std::string&>().empty())) {
        v = Guid();
        return;
    }
    if (in.is_string())
        if (auto parsed = Guid::Parse(in.get_ref<const std::string&>())) {
            v = *parsed;
            return;
        }
    ctx.ExpectedError("a GUID (36 characters, e.g. \"0f8fad5b-d9cb-469f-a165-70867728950e\")", in);
}

void Serializer<Guid>::Write(nlohmann::json& out, const Guid& v, SerializeContext&) { out = v.ToString(); }

}  // namespace tether
