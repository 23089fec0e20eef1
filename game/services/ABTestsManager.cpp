/*
 * Fills bound properties from authored defaults and from the remote configuration, with one list
 * of entries per value type. Init writes the defaults; each update heard while enabled runs
 * ApplyRemote over the same four lists, which sends the default out as text, parses the answer and
 * stores it. Numbers are written and read without a locale, so a default that comes back as the
 * fallback gives the same value again.
 */
#include "game/services/ABTestsManager.h"

#include <charconv>
#include <system_error>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Serializer.h"
#include "engine/services/AnalyticsService.h"

namespace tether {

namespace {

// Text of white space alone gives an empty view, which ParseNumber refuses and ParseBool matches
// to no word.
std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// A whole number or decimal of the C form, whatever the process's locale says: std::from_chars
// reads no locale. A leading '+' and surrounding white space are allowed; anything else left
// over is not.
template <typename N, typename... Format>
std::optional<N> ParseNumber(std::string_view text, Format... format) {
    text = Trimmed(text);
    // std::from_chars takes a minus but no plus, so one plus is dropped here: "+5" reads as 5. In
    // "+-5" the plus stays and makes the parse fail, instead of giving -5.
    if (text.starts_with('+') && !text.substr(1).starts_with('-')) text.remove_prefix(1);
    N value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, format...);
    // The number must use up the whole text: "7.5" read as an int stops at the point after 7 and
    // is refused. A number outside the type's range comes back as an error and is refused too.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The unused pointer only picks the overload, since a return type cannot. A string always
// converts, so empty or padded text is stored as it came.
std::optional<std::string> Parse(std::string_view text, const std::string*) { return std::string(text); }
std::optional<int> Parse(std::string_view text, const int*) { return ABTestsManager::ParseInt(text); }
std::optional<float> Parse(std::string_view text, const float*) { return ABTestsManager::ParseFloat(text); }
std::optional<bool> Parse(std::string_view text, const bool*) { return ABTestsManager::ParseBool(text); }
const std::string& Text(const std::string& value) { return value; }
template <typename T>
std::string Text(const T& value) {
    return ABTestsManager::ToText(value);
}

// Tested on each pass and not remembered, so an unbound entry logs its error at Init and again at
// every remote update.
template <typename T>
bool Bound(const ABTestsManager::Entry<T>& entry, const Component& owner) {
    if (entry.dataObject.TypedMember()) return true;
    Log::Error("ABTestsManager on '" + owner.GetGameObject().GetName() + "': the entry for '" + entry.key +
               "' points at no property of its type; it is skipped");
    return false;
}

template <typename T>
void SetDefaults(std::vector<ABTestsManager::Entry<T>>& entries, const Component& owner) {
    for (auto& entry : entries)
        if (Bound(entry, owner)) entry.dataObject.SetValue(entry.defaultValue);
}

template <typename T>
void ApplyRemote(std::vector<ABTestsManager::Entry<T>>& entries, const Component& owner) {
    AnalyticsService& analytics = AnalyticsService::Current();
    for (auto& entry : entries) {
        // Asked and logged before the binding is tested, so the log shows the remote value of an
        // unbound entry as well.
        const std::string value = analytics.RemoteConfigValue(entry.key, Text(entry.defaultValue));
        Log::Info("Remote value for " + entry.key + ": " + value);
        if (!Bound(entry, owner)) continue;
        if (const std::optional<T> converted = Parse(value, static_cast<const T*>(nullptr)))
            entry.dataObject.SetValue(*converted);
    }
}

}  // namespace

std::optional<int> ABTestsManager::ParseInt(std::string_view text) { return ParseNumber<int>(text); }
std::optional<float> ABTestsManager::ParseFloat(std::string_view text) {
    return ParseNumber<float>(text, std::chars_format::general);
}
std::optional<bool> ABTestsManager::ParseBool(std::string_view text) {
    text = Trimmed(text);
    // Setting bit 0x20 turns a capital into its small letter: 'T' (0x54) becomes 't' (0x74).
    // "TRUE" and "True" therefore match, while "1" matches neither word.
    auto is = [text](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if ((text[i] | 0x20) != word[i]) return false;
        return true;
    };
    if (is("true")) return true;
    if (is("false")) return false;
    return std::nullopt;
}

std::string ABTestsManager::ToText(int value) { return std::to_string(value); }
std::string ABTestsManager::ToText(float value) {
    // The shortest text that reads back as the same float; locale-free like the parsing.
    char text[32];
    // std::to_chars writes no terminator, so the string is cut at the end pointer it returns.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}
std::string ABTestsManager::ToText(bool value) { return value ? "true" : "false"; }

void ABTestsManager::Init(IntegrationManager&) {
    SetDefaults(_ints, *this);
    SetDefaults(_bools, *this);
    SetDefaults(_floats, *this);
    SetDefaults(_strings, *this);
}

void ABTestsManager::OnEnable() {
    _updates = AnalyticsService::RemoteConfigUpdated().SubscribeScoped([this] { OnRemoteConfigUpdated(); });
}

void ABTestsManager::OnDisable() { _updates.Reset(); }

bool ABTestsManager::SetBool(std::string_view key, bool value) {
    for (Entry<bool>& entry : _bools) {
        // An entry without a property is passed over, so a later bound one with the same key can
        // still be set. The search ends at the first bound match.
        if (entry.key != key || !entry.dataObject.TypedMember()) continue;
        entry.dataObject.SetValue(value);
        return true;
    }
    return false;
}

void ABTestsManager::OnRemoteConfigUpdated() {
    ApplyRemote(_ints, *this);
    ApplyRemote(_bools, *this);
    ApplyRemote(_floats, *this);
    ApplyRemote(_strings, *this);
}

template <typename T>
void ABTestsManager::Entry<T>::TetherReflect(TypeBuilder<Entry<T>>& type) {
    type.Field("key", &Entry::key).Field("defaultValue", &Entry::defaultValue).Field("dataObject", &Entry::dataObject);
}

// Registers the entry type of one value type. Id is separate from T because std::string cannot be
// pasted into a variable name; the static reference makes the registration run at start-up and not
// at first use.
#define TETHER_REGISTER_AB_ENTRY(T, Id, Name)                                                                   \
    template <>                                                                                             \
    const TypeInfo& ABTestsManager::Entry<T>::StaticType() {                                                \
        static const TypeInfo& info = TypeRegistry::Define<Entry<T>>(Name, &Entry<T>::TetherReflect);       \
        return info;                                                                                        \
    }                                                                                                       \
    [[maybe_unused]] static const TypeInfo& tetherRegisteredEntry_##Id = ABTestsManager::Entry<T>::StaticType();

TETHER_REGISTER_AB_ENTRY(int, int, "ABTestsManager.Entry<int>")
TETHER_REGISTER_AB_ENTRY(bool, bool, "ABTestsManager.Entry<bool>")
TETHER_REGISTER_AB_ENTRY(float, float, "ABTestsManager.Entry<float>")
TETHER_REGISTER_AB_ENTRY(std::string, string, "ABTestsManager.Entry<string>")

TETHER_REGISTER(ABTestsManager) {
    type.Field("ints", &ABTestsManager::_ints)
        .Field("bools", &ABTestsManager::_bools)
        .Field("floats", &ABTestsManager::_floats)
        .Field("strings", &ABTestsManager::_strings);
}

}  // namespace tether
