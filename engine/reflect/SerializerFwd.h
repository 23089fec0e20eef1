#pragma once
// What a header needs to take part in authored JSON without the JSON library: the Serializer
// template's declaration, the JSON type's forward declaration, and enum name tables.
//
// A value type's header includes this one to name its enum values (TETHER_ENUM_NAMES) or to
// declare its own Serializer specialisation; the definitions, and the sources that register
// fields, include engine/reflect/Serializer.h.
#include <span>
#include <string_view>
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

namespace tether {

class SerializeContext;

// Reads and writes one value kind from authored JSON. Specialised in Serializer.h and beside
// the value types that have their own format.
template <typename T, typename Enable = void>
struct Serializer;

// ---- enum names ------------------------------------------------------------------------------

template <typename E>
struct EnumName {
    E value;
    const char* name;
};

// At namespace scope beside the enum (found by argument-dependent lookup, so it works in any
// namespace and for enums nested in classes):
//     TETHER_ENUM_NAMES(UpdateType, {UpdateType::Normal, "Normal"}, {UpdateType::Fixed, "Fixed"})
#define TETHER_ENUM_NAMES(Enum, ...)                                                \
    [[maybe_unused]] inline std::span<const ::tether::EnumName<Enum>> TetherEnumNames(Enum) { \
        static const ::tether::EnumName<Enum> names[] = {__VA_ARGS__};              \
        return names;                                                               \
    }

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) { TetherEnumNames(e); };

// The registered name of `value`, or null (unnamed value or no table).
template <typename E>
const char* EnumToName(E value) {
    if constexpr (NamedEnum<E>) {
        for (const auto& entry : TetherEnumNames(E{}))
            if (entry.value == value) return entry.name;
    }
    return nullptr;
}

// Finds a value by its registered name.
template <typename E>
bool EnumFromName(std::string_view name, E& out) {
    if constexpr (NamedEnum<E>) {
        for (const auto& entry : TetherEnumNames(E{}))
            if (name == entry.name) {
                out = entry.value;
                return true;
            }
    }
    return false;
}

}  // namespace tether
