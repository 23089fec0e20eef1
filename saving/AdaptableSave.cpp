/*
 * Turns lists of key/value entries into typed save arrays and back, and keeps the running state in
 * RuntimeData. There a vector holds the entries in insertion order and a hash map gives each key
 * its position in that vector. The two must change together: each key in the map points at the
 * entry with the same key.
 */
#include "saving/AdaptableSave.h"

namespace tether {

TETHER_REGISTER_NAMED(adaptable_save_detail::Entry, "AdaptableSave.Entry") {}
TETHER_REGISTER(AdaptableSave) {}

namespace {
const std::string& EntryTypeName() { return adaptable_save_detail::Entry::StaticType().Name(); }
const std::string& EntryArrayTypeName() {
    static const std::string name = EntryTypeName() + "[]";
    return name;
}
}  // namespace

namespace {
SaveArray EntryArray(std::size_t size) {
    SaveArray array;
    array.typeName = EntryArrayTypeName();
    array.items.reserve(size);
    return array;
}
SaveRecord EntryRecord(std::string key, SaveValue value) {
    SaveRecord record;
    record.typeName = EntryTypeName();
    record.members.reserve(2);
    record.Add("key", std::move(key)).Add("value", std::move(value));
    return record;
}
}  // namespace

SaveValue SaveFileTraits<std::vector<adaptable_save_detail::Entry>>::ToValue(
    std::span<const adaptable_save_detail::Entry> entries) {
    SaveArray array = EntryArray(entries.size());
    for (const auto& entry : entries) array.items.emplace_back(EntryRecord(entry.key, entry.value));
    return array;
}

SaveValue SaveFileTraits<std::vector<adaptable_save_detail::Entry>>::ToValue(
    std::vector<adaptable_save_detail::Entry>&& entries) {
    SaveArray array = EntryArray(entries.size());
    for (auto& entry : entries) array.items.emplace_back(EntryRecord(std::move(entry.key), std::move(entry.value)));
    return array;
}

std::vector<adaptable_save_detail::Entry> SaveFileTraits<std::vector<adaptable_save_detail::Entry>>::FromValue(
    const SaveValue& value) {
    const auto& array = value.As<SaveArray>();
    // Type names are compared exactly, here and per entry, so an array of another element type is
    // refused before its items are read.
    if (array.typeName != EntryArrayTypeName())
        throw SaveTypeError("expected an " + EntryArrayTypeName() + ", found a " + array.typeName);
    std::vector<adaptable_save_detail::Entry> entries;
    entries.reserve(array.items.size());
    for (const auto& item : array.items) {
        const auto& record = item.As<SaveRecord>();
        if (record.typeName != EntryTypeName())
            throw SaveTypeError("expected an " + EntryTypeName() + ", found a " + record.typeName);
        const SaveValue* key = record.Find("key");
        if (!key) throw SaveTypeError("an entry lacks its key");
        const SaveValue* data = record.Find("value");
        // A missing key is an error, but a missing value becomes a default-constructed SaveValue.
        // Repeated keys pass here; FromSave refuses them.
        entries.push_back({key->As<std::string>(), data ? *data : SaveValue()});
    }
    return entries;
}

void AdaptableSave::RuntimeData::FromSave(std::span<const Entry> entries) {
    // Filled aside and moved in at the end, so a throw on a repeated key never touches the current
    // content.
    RuntimeData next;
    next._entries.reserve(entries.size());
    for (const auto& entry : entries) {
        if (next._index.contains(entry.key)) throw SaveTypeError("the key \"" + entry.key + "\" is saved twice");
        next._index.emplace(entry.key, next._entries.size());
        next._entries.push_back(entry);
    }
    *this = std::move(next);
}

// The pointer leads into the entry vector: adding a key, Remove, Clear or FromSave can leave it
// dangling.
const SaveValue* AdaptableSave::RuntimeData::Find(std::string_view key) const {
    auto it = _index.find(std::string(key));
    return it == _index.end() ? nullptr : &_entries[it->second].value;
}

void AdaptableSave::RuntimeData::Set(std::string key, SaveValue value) {
    auto it = _index.find(key);
    if (it != _index.end()) {
        _entries[it->second].value = std::move(value);
        return;
    }
    // The size before the push is the new entry's position; the key is copied here because the
    // next line moves it away.
    _index.emplace(key, _entries.size());
    _entries.push_back({std::move(key), std::move(value)});
}

bool AdaptableSave::RuntimeData::Remove(std::string_view key) {
    auto it = _index.find(std::string(key));
    if (it == _index.end()) return false;
    const std::size_t at = it->second;
    _index.erase(it);
    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(at));
    // Entries behind the gap moved down by one. Removing b from a=0, b=1, c=2 leaves a=0, c=1; the
    // walk covers the whole map, so the cost grows with its size.
    for (auto& [k, index] : _index)
        if (index > at) --index;
    return true;
}

void AdaptableSave::RuntimeData::Clear() {
    _entries.clear();
    _index.clear();
}

}  // namespace tether
