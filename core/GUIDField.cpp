#include "core/GUIDField.h"

#include <sys/random.h>

#include <array>
#include <cstdint>
#include <random>
#include <stdexcept>

namespace tether {

namespace {
constexpr const char* kNoId = "NO_ID";

// 16 bytes from the kernel's random source; std::random_device (also the kernel's) if that fails.
std::array<std::uint8_t, 16> RandomBytes() {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled < bytes.size()) {
        std::random_device device;
        for (auto& b : bytes) b = static_cast<std::uint8_t>(device());
    }
    return bytes;
}
}  // namespace

GUIDField GUIDField::Default() {
    GUIDField field;
    field._guid = NewGUID();
    field._userDefinedId = kNoId;
    return field;
}

void GUIDField::SetUserDefinedID(std::string value) {
    _userDefinedId = std::move(value);
    _usingUserDefinedId = true;
}

void GUIDField::Validate() {
    if (_userDefinedId.empty()) _userDefinedId = kNoId;
    if (_guid.empty()) _guid = NewGUID();
}

std::string GUIDField::NewGUID() {
    auto bytes = RandomBytes();
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4: random
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // standard variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 0x0F]);
    }
    return text;
}

}  // namespace tether
