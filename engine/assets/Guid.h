#pragma once
// 128-bit identities of authored objects, written as 36-character lowercase hyphenated text
// ("0f8fad5b-d9cb-469f-a165-70867728950e"). The all-zero value is "no GUID".
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/reflect/SerializerFwd.h"

namespace tether {

class Guid {
public:
    Guid() = default;
    explicit Guid(const std::array<std::uint8_t, 16>& bytes) : _bytes(bytes) {}

    // A random (version 4) GUID from the system's random source (getentropy(3)).
    static Guid NewRandom();
    // Parses the 8-4-4-4-12 hexadecimal form; upper-case digits are accepted. Empty optional
    // for anything else.
    static std::optional<Guid> Parse(std::string_view text);

    // The lowercase 36-character text; "" for the empty GUID.
    std::string ToString() const;
    bool IsEmpty() const { return _bytes == std::array<std::uint8_t, 16>{}; }
    const std::array<std::uint8_t, 16>& Bytes() const { return _bytes; }

    auto operator<=>(const Guid&) const = default;

private:
    std::array<std::uint8_t, 16> _bytes{};
};

// Authored as text; "" (or null) is the empty GUID.
template <>
struct Serializer<Guid> {
    static void Read(const nlohmann::json& in, Guid& v, SerializeContext& ctx);
    static void Write(nlohmann::json& out, const Guid& v, SerializeContext& ctx);
};

}  // namespace tether

template <>
struct std::hash<tether::Guid> {
    std::size_t operator()(const tether::Guid& g) const noexcept {
        std::uint64_t a = 0, b = 0;
        for (int i = 0; i < 8; ++i) {
            a = (a << 8) | g.Bytes()[i];
            b = (b << 8) | g.Bytes()[i + 8];
        }
        return std::hash<std::uint64_t>{}(a ^ (b * 0x9e3779b97f4a7c15ull));
    }
};
