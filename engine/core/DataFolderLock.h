#pragma once
// The advisory lock that keeps two running games off one data folder: flock(2) on the file
// "tether.lock" in it, held until released or until the process ends. The kernel drops the
// lock with the process, so a crash never leaves a folder locked; the file itself stays and
// holds the last holder's process id, for the message of the next opener.
#include <string>

namespace tether {

class DataFolderLock {
public:
    static constexpr const char* kFileName = "tether.lock";

    DataFolderLock() = default;
    ~DataFolderLock() { Release(); }
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock of `folder` (which must exist) without waiting. False, with `error` naming
    // the folder and the holder's process, while another opener holds it: another game, or
    // another DataFolderLock of this process. What this lock held before is let go only once
    // the new folder is locked.
    bool Acquire(const std::string& folder, std::string& error);
    void Release();
    bool Held() const { return _fd >= 0; }
    // The folder held; empty when none is.
    const std::string& Folder() const { return _folder; }

private:
    int _fd = -1;
    std::string _folder;
};

}  // namespace tether
