#pragma once
// The remote configuration as a local file: one JSON object of keys and values,
//
//     {"enemy_speed": 1.25, "tutorial": true, "start_level": 2, "skin": "blue"}
//
// read as text: a string as it stands, a number in its JSON form, true and false as such. Any
// other value (null, an array, an object), or text that is not JSON, makes the file malformed:
// it is logged with its path and the values stay as they were.
//
// The file is remote_config.json in the data folder, or the one named on the command line
// (--remote-config FILE). LocalAnalyticsService reads it on its first frame and again whenever
// the file changes.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace tether {

class RemoteConfig {
public:
    static constexpr std::string_view kFileName = "remote_config.json";
    // A larger file is refused as malformed.
    static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

    // The file named on the command line, for the whole process; "" for the data folder's.
    static void SetCommandLinePath(std::string path) { _commandLinePath = std::move(path); }
    // The file to read: the command line's, or remote_config.json in the data folder set now.
    static std::filesystem::path DefaultPath();

    explicit RemoteConfig(std::filesystem::path path) : _path(std::move(path)) {}

    // Reads the file. True when its values replaced the ones before; false when it is missing
    // (silently) or malformed (logged), and then nothing changed.
    bool Read();
    // Whether the file's modification time, size or identity differs from the last call's; a
    // file that came or went counts as a change.
    bool Changed();

    // The value of `key`, or null.
    const std::string* Find(const std::string& key) const;
    const std::map<std::string, std::string>& Values() const { return _values; }
    const std::filesystem::path& Path() const { return _path; }

private:
    struct Stamp {
        bool exists = false;
        long long seconds = 0, nanoseconds = 0, size = 0, inode = 0, device = 0;
        bool operator==(const Stamp&) const = default;
    };

    std::filesystem::path _path;
    std::map<std::string, std::string> _values;
    Stamp _stamp;

    static inline std::string _commandLinePath;
};

}  // namespace tether
