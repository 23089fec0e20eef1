// Feeds arbitrary bytes to the save decoder. Anything it accepts must encode again and decode
// to the same value: the format has one spelling per value, so a difference is a codec bug.
//
// A mutated file almost never keeps a matching checksum, which would stop the fuzzer at the
// header. So every input is tried twice: as it is, and with its header's size and CRC-32
// rewritten to match the bytes after it, which lets mutations reach the payload decoder.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include <zlib.h>

#include "saving/BinaryFormatter.h"

namespace {

void Check(std::span<const std::uint8_t> bytes) {
    static const tether::BinaryFormatter formatter;
    tether::SaveValue value;
    tether::BinaryFormatter::DecodeError error;
    if (!formatter.Deserialize(bytes, value, error)) {
        if (error.code == tether::BinaryFormatter::ErrorCode::None || error.offset > bytes.size()) std::abort();
        return;
    }
    const auto again = formatter.Serialize(value);
    tether::SaveValue reread;
    if (!formatter.Deserialize(again, reread, error) || !(reread == value)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Check(std::span(data, size));
    constexpr std::size_t header = tether::BinaryFormatter::kHeaderSize;
    if (size < header) return 0;
    std::vector<std::uint8_t> fixed(data, data + size);
    const auto payload = static_cast<std::uint32_t>(size - header);
    const auto crc = static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), fixed.data() + header, payload));
    std::memcpy(fixed.data() + 12, &payload, 4);
    std::memcpy(fixed.data() + 16, &crc, 4);
    Check(fixed);
    return 0;
}
