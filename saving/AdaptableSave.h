#pragma once
// A save whose state is a list of key/value entries, so files stay readable when keys are
// added or removed. Its file object is an array of AdaptableSave.Entry records.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "saving/Saveable.h"

namespace tether {

class AdaptableSave;

namespace adaptable_save_detail {
struct Entry {
    TETHER_VALUE_TYPE(Entry)
    std::string key;
    SaveValue value;  // any value, or null
    bool operator==(const Entry&) const = default;
};
}  // namespace adaptable_save_detail

template <>
struct SaveFileTraits<std::vector<adaptable_save_detail::Entry>> {
    // An "AdaptableSave.Entry[]" array of "AdaptableSave.Entry" records {"key", "value"}.
    static SaveValue ToValue(std::span<const adaptable_save_detail::Entry> entries);
    // The same, taking the entries' values instead of copying them.
    static SaveValue ToValue(std::vector<adaptable_save_detail::Entry>&& entries);
    static std::vector<adaptable_save_detail::Entry> FromValue(const SaveValue& value);
};

class AdaptableSave : public Saveable<std::vector<adaptable_save_detail::Entry>> {
    TETHER_TYPE(AdaptableSave, Saveable<std::vector<adaptable_save_detail::Entry>>)

public:
    using Entry = adaptable_save_detail::Entry;
    // Member search over instance members, public and non-public.
    static constexpr int BINDING_FLAGS = 52;

    // Key -> value in insertion order.
    class RuntimeData {
    public:
        // One entry per pair, in insertion order.
        std::vector<Entry> ToSave() const { return _entries; }
        // Replaces the content with `entries`; a key given twice is a SaveTypeError and leaves
        // the map as it was.
        void FromSave(std::span<const Entry> entries);

        bool Contains(std::string_view key) const { return _index.contains(std::string(key)); }
        const SaveValue* Find(std::string_view key) const;
        void Set(std::string key, SaveValue value);
        bool Remove(std::string_view key);
        void Clear();
        std::size_t Size() const { return _entries.size(); }

    private:
        std::vector<Entry> _entries;
        std::unordered_map<std::string, std::size_t> _index;
    };

    void LoadDefault() override = 0;
    std::vector<Entry> Serialize() override = 0;
    void Deserialize(std::vector<Entry> entries) override = 0;

    template <typename T>
    static bool IsValueDefault(const T& value) { return value == T{}; }

protected:
    RuntimeData _runtimeData;
};

}  // namespace tether
