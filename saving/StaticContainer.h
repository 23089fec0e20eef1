#pragma once
// The class-wide free key-value store, reached through SaveSystem::Container(). Its file is
// always "STATIC_CONTAINER", whatever its authored save ID says.
#include <string>
#include <string_view>

#include "saving/AdaptableSave.h"

namespace tether {

class StaticContainer final : public AdaptableSave {
    TETHER_TYPE(StaticContainer, AdaptableSave)

public:
    static constexpr const char* kID = "STATIC_CONTAINER";

    std::string ID() const override { return kID; }

    bool HasValue(std::string_view key) const { return _runtimeData.Contains(key); }
    // False when the key was absent.
    bool DeleteValue(std::string_view key) { return _runtimeData.Remove(key); }

    // The stored value when the key exists (SaveTypeError when it is of another type), else
    // `defaultValue`.
    template <typename T>
    T GetValue(std::string_view key, T defaultValue) const {
        const SaveValue* value = _runtimeData.Find(key);
        return value ? value->As<T>() : defaultValue;
    }
    // Adds or replaces.
    template <typename T>
    void SetValue(std::string key, T value) { _runtimeData.Set(std::move(key), SaveValue(std::move(value))); }

    float GetFloat(std::string_view key, float defaultValue = 0.0f) const { return GetValue(key, defaultValue); }
    void SetFloat(std::string key, float value) { SetValue(std::move(key), value); }
    int GetInt(std::string_view key, int defaultValue = 0) const { return GetValue<std::int32_t>(key, defaultValue); }
    void SetInt(std::string key, int value) { SetValue<std::int32_t>(std::move(key), value); }
    bool GetBool(std::string_view key, bool defaultValue = false) const { return GetValue(key, defaultValue); }
    void SetBool(std::string key, bool value) { SetValue(std::move(key), value); }
    std::string GetString(std::string_view key, std::string defaultValue = {}) const {
        return GetValue(key, std::move(defaultValue));
    }
    void SetString(std::string key, std::string value) { SetValue(std::move(key), std::move(value)); }

    std::vector<Entry> Serialize() override { return _runtimeData.ToSave(); }
    void Deserialize(std::vector<Entry> entries) override { _runtimeData.FromSave(entries); }
    // The map keeps what it has.
    void LoadDefault() override {}
};

}  // namespace tether
