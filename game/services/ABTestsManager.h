#pragma once
// Copies remotely configured values (A/B test parameters) into data-model properties that the
// rest of the game reads.
//
// Each entry names a remote key, a default and the property it fills. Init sets every property
// to its default; every update of the remote configuration asks for each key (its default's
// text as the fallback), logs "Remote value for <key>: <value>" and sets the property when the
// text converts to its type. Text that does not convert leaves the property as it was.
// Conversion never depends on the machine's locale: "0.5" is a half everywhere, "0,5" nowhere.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ScopedSubscription.h"
#include "game/services/IntegrationInstance.h"
#include "mvvm/Property.h"

namespace tether {

class ABTestsManager final : public IntegrationInstance<ABTestsManager> {
    TETHER_TYPE(ABTestsManager, IntegrationInstance<ABTestsManager>)

public:
    template <typename T>
    struct Entry {
        TETHER_VALUE_TYPE(Entry)
    public:
        std::string key;
        T defaultValue{};
        Property<T> dataObject;
    };

    // Sets every property to its default: ints, bools, floats, then strings.
    void Init(IntegrationManager& root) override;
    // Remote-configuration updates: heard only while enabled.
    void OnEnable() override;
    void OnDisable() override;

    // Sets the property of the bool entry `key` as a remote value would, until the next remote
    // update; false when no bound bool entry has that key. For runs that fix an A/B value.
    bool SetBool(std::string_view key, bool value);

    // The text forms the entries read and write (exposed for tests).
    static std::optional<int> ParseInt(std::string_view text);
    static std::optional<float> ParseFloat(std::string_view text);
    static std::optional<bool> ParseBool(std::string_view text);
    static std::string ToText(int value);
    static std::string ToText(float value);
    static std::string ToText(bool value);

private:
    void OnRemoteConfigUpdated();

    std::vector<Entry<int>> _ints;
    std::vector<Entry<bool>> _bools;
    std::vector<Entry<float>> _floats;
    std::vector<Entry<std::string>> _strings;
    ScopedSubscription _updates;
};

}  // namespace tether
