#pragma once
// File operations of the save system that must not lose a player's progress.
//
// WriteAtomic writes a uniquely named temporary file beside the target, flushes and (when
// syncing) fsyncs it, keeps the current target as the backup when asked, renames the temporary
// file over the target and fsyncs the folder. A crash at any moment leaves the old file or the
// new one in place, never a mix; what is left behind is a temporary file, swept at start-up.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"

namespace tether {

class SaveFileIO {
public:
    static constexpr const char* kBackupSuffix = ".bak";
    static constexpr const char* kTemporaryMark = ".tmp-";
    static constexpr const char* kDamagedMark = ".damaged-";

    // Whether writes are fsynced (file and folder). On by default; benchmarks and the
    // crash test measure without it. Off in a browser, whose data folder is in memory and
    // reaches IndexedDB after each whole write (Platform::DataFolderWritten).
    static void SetSync(bool sync) { _sync = sync; }
    static bool Sync() { return _sync; }

    // False with `error` set when the file could not be written; the target is then untouched,
    // unless only the final folder flush failed (the error says so).
    static bool WriteAtomic(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                            bool keepBackup, std::string& error);
    enum class ReadResult {
        Read,          // `out` holds the file
        Missing,       // nothing has the name
        NotASaveFile,  // a link, a folder, a pipe, a device, or a file larger than maxBytes
        Unreadable,    // a file that could not be opened or read (permissions, I/O errors)
    };
    // The whole of `file`, which must be a regular file of at most maxBytes. Links are never
    // followed and nothing but a regular file is opened (a pipe would block the reader). Unless
    // the file was read, `error` says why, as "it is a folder" or "cannot open <file>: ...".
    static ReadResult ReadAll(const std::filesystem::path& file, std::vector<std::uint8_t>& out, std::size_t maxBytes,
                              std::string& error);

    // Whether `file` is a regular file (not a link) holding exactly `bytes`; `scratch` is
    // reused for the read. A file of another size is not read.
    static bool Holds(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                      std::vector<std::uint8_t>& scratch);

    // create_directories, and when syncing also fsyncs the folder above each one it made, so a
    // first save does not vanish with the folder that was made for it.
    static bool CreateFolders(const std::filesystem::path& folder, std::string& error);

    static std::filesystem::path BackupPath(const std::filesystem::path& file);
    // Renames a damaged file (or whatever else has its name: a link itself, a folder) to a
    // name no save uses ("<file>.damaged-<UTC time>[-n]") and returns that name; an empty path
    // when it could not be moved.
    static std::filesystem::path MoveAside(const std::filesystem::path& file);
    // Deletes the temporary files left by interrupted writes below `root`; how many.
    static std::size_t SweepTemporaryFiles(const std::filesystem::path& root);

private:
    static inline bool _sync = !Platform::IsWeb();
};

}  // namespace tether
