/*
 * Turns a JSON file of keys and values into a map of texts. The caller asks Changed() first and
 * calls Read() only on a difference; Read() swaps in a complete new map or leaves the old one
 * alone, and Find() looks keys up in it.
 */
#include "engine/services/RemoteConfig.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace tether {

std::filesystem::path RemoteConfig::DefaultPath() {
    if (!_commandLinePath.empty()) return _commandLinePath;
    return std::filesystem::path(Application::PersistentDataPath()) / kFileName;
}

bool RemoteConfig::Changed() {
    Stamp now;
    struct stat info {};
    if (::stat(_path.c_str(), &info) == 0) {
        // Inode and device are compared too, so a file swapped in by rename is noticed even with
        // equal size and time.
        now = {true, info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_size,
               static_cast<long long>(info.st_ino), static_cast<long long>(info.st_dev)};
    }
    const bool changed = now != _stamp;
    // Stored before anyone reads the file, so a malformed one is logged once and not tried again
    // until it changes.
    _stamp = now;
    return changed;
}

bool RemoteConfig::Read() {
    std::error_code ec;
    // A missing file is no error: nothing is logged, and values read before it was deleted stay in
    // use.
    if (!std::filesystem::exists(_path, ec)) return false;
    auto malformed = [&](const std::string& why) {
        Log::Error("Remote configuration " + _path.string() + ": " + why + "; the values stay as they were");
        return false;
    };
    const std::uintmax_t bytes = std::filesystem::file_size(_path, ec);
    if (ec) return malformed("cannot be read (" + ec.message() + ")");
    if (bytes > kMaxFileBytes) return malformed("is " + std::to_string(bytes) + " bytes, more than the " +
                                                std::to_string(kMaxFileBytes) + " a configuration may hold");
    std::ifstream in(_path, std::ios::binary);
    if (!in) return malformed("cannot be opened");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        return malformed(std::string("is not JSON (") + e.what() + ")");
    }
    if (!document.is_object()) return malformed("is not a JSON object of keys and values");

    // Filled aside, so one null, array or object value rejects the whole file without touching
    // `_values`.
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : document.items()) {
        if (value.is_string()) values[key] = value.get<std::string>();
        else if (value.is_boolean()) values[key] = value.get<bool>() ? "true" : "false";
        // JSON's own number text: the same on every machine, whatever its locale.
        else if (value.is_number()) values[key] = value.dump();
        else return malformed("the value of '" + key + "' is " + value.type_name() + ", not text, a number or true/false");
    }
    // Replaces, not merges: keys gone from the file are gone here, and "{}" empties the map.
    _values = std::move(values);
    Log::Info("Remote configuration read from " + _path.string() + ": " + std::to_string(_values.size()) +
              (_values.size() == 1 ? " value" : " values"));
    return true;
}

// The pointer leads into `_values`, so copy the text before the next successful Read().
const std::string* RemoteConfig::Find(const std::string& key) const {
    const auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

}  // namespace tether
