#include "engine/core/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace tether {

namespace {

// The process id the holder wrote into the lock file, or "" when there is none.
std::string HolderOf(int fd) {
    char text[24] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    std::string id;
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) id += text[i];
    return id;
}

}  // namespace

bool DataFolderLock::Acquire(const std::string& folder, std::string& error) {
    const std::string file = (std::filesystem::path(folder) / kFileName).string();
    // O_CLOEXEC: programs this one starts (the link opener) must not inherit the lock.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open the lock file " + file + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        const std::string holder = HolderOf(fd);
        ::close(fd);
        error = why == EWOULDBLOCK ? "the data folder " + folder + " is in use by another running game" +
                                         (holder.empty() ? std::string() : " (process " + holder + ")")
                                   : "cannot lock " + file + ": " + std::strerror(why);
        return false;
    }
    const std::string id = std::to_string(::getpid()) + "\n";
    // Only for the message of the next opener: the lock holds whether or not this is written.
    [[maybe_unused]] const bool written =
        ::ftruncate(fd, 0) == 0 && ::pwrite(fd, id.data(), id.size(), 0) == static_cast<ssize_t>(id.size());
    Release();
    _fd = fd;
    _folder = folder;
    return true;
}

void DataFolderLock::Release() {
    if (_fd >= 0) ::close(_fd);  // closing the only descriptor drops the lock
    _fd = -1;
    _folder.clear();
}

}  // namespace tether
