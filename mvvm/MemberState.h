#pragma once
// The state of a member as it is saved: a JSON value. Only plain serializable values have one
// (numbers, bool, text and lists of them); engine objects, curves and the like do not.
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "mvvm/MVVMErrors.h"

namespace tether {

using MemberState = nlohmann::json;

template <typename T, typename Enable = void>
struct StateCodec {
    static constexpr bool kSaveable = false;
};

template <>
struct StateCodec<bool> {
    static constexpr bool kSaveable = true;
    static MemberState ToState(bool v) { return v; }
    static bool FromState(const MemberState& s) {
        if (!s.is_boolean()) throw DataModelException("Saved state " + s.dump() + " is not a bool");
        return s.get<bool>();
    }
};

template <typename T>
struct StateCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr bool kSaveable = true;
    static MemberState ToState(T v) { return v; }
    static T FromState(const MemberState& s) {
        // A value that does not fit is as wrong as a value of another kind: never truncate.
        if (s.is_number_unsigned()) {
            const auto u = s.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(u);
        } else if (s.is_number_integer()) {
            const auto i = s.get<std::int64_t>();
            if (std::is_signed_v<T> ? (i >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
                                       i <= static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                                    : (i >= 0 && static_cast<std::uint64_t>(i) <=
                                                     static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
                return static_cast<T>(i);
        }
        throw DataModelException("Saved state " + s.dump() + " is not an integer of the member's range");
    }
};

template <typename T>
struct StateCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr bool kSaveable = true;
    // NaN and the infinities are numbers of the state too (only JSON text shows them as null);
    // a null is no number and is refused like any other kind.
    static MemberState ToState(T v) { return v; }
    static T FromState(const MemberState& s) {
        if (s.is_number()) return s.get<T>();
        throw DataModelException("Saved state " + s.dump() + " is not a number");
    }
};

template <>
struct StateCodec<std::string> {
    static constexpr bool kSaveable = true;
    static MemberState ToState(const std::string& v) { return v; }
    static std::string FromState(const MemberState& s) {
        if (!s.is_string()) throw DataModelException("Saved state " + s.dump() + " is not a text");
        return s.get<std::string>();
    }
};

template <typename T>
struct StateCodec<std::vector<T>, std::enable_if_t<StateCodec<T>::kSaveable>> {
    static constexpr bool kSaveable = true;
    static MemberState ToState(const std::vector<T>& v) {
        MemberState a = MemberState::array();
        for (const auto& item : v) a.push_back(StateCodec<T>::ToState(item));
        return a;
    }
    static std::vector<T> FromState(const MemberState& s) {
        if (!s.is_array()) throw DataModelException("Saved state " + s.dump() + " is not a list");
        std::vector<T> out;
        out.reserve(s.size());
        for (const auto& item : s) out.push_back(StateCodec<T>::FromState(item));
        return out;
    }
};

}  // namespace tether
