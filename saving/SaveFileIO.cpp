#include "saving/SaveFileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <random>
#include <regex>

#include "engine/platform/Platform.h"

namespace tether {

namespace fs = std::filesystem;

namespace {

std::string ErrnoText(const char* what, const fs::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

fs::path TemporaryPath(const fs::path& target) {
    static std::mt19937_64 random{std::random_device{}()};
    static std::uint64_t counter = 0;
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "%s%d-%llu-%08llx", SaveFileIO::kTemporaryMark, static_cast<int>(getpid()),
                  static_cast<unsigned long long>(++counter), static_cast<unsigned long long>(random() & 0xffffffffu));
    return fs::path(target.string() + suffix);
}

// Whether `name` ends the way TemporaryPath ends names. The mark alone is not enough: a save
// ID may contain ".tmp-" too.
bool IsTemporaryName(const std::string& name) {
    static const std::regex kSuffix(R"(\.tmp-[0-9]+-[0-9]+-[0-9a-f]{8}$)");
    return std::regex_search(name, kSuffix);
}

// Whether `info` is of a regular file of at most maxBytes; if not, `error` says what is there.
bool IsSaveFile(const fs::path& file, const struct stat& info, std::size_t maxBytes, std::string& error) {
    const mode_t mode = info.st_mode;
    if (S_ISREG(mode)) {
        if (static_cast<std::uint64_t>(info.st_size) <= maxBytes) return true;
        error = "it is " + std::to_string(info.st_size) + " bytes, more than a save can be (at most " +
                std::to_string(maxBytes) + ")";
    } else if (S_ISLNK(mode)) {
        std::error_code ec;
        const fs::path target = fs::read_symlink(file, ec);
        error = "it is a symbolic link" + (ec ? std::string() : " to " + target.string()) +
                ", and save files are never read through links";
    } else if (S_ISDIR(mode)) {
        error = "it is a folder, not a save file";
    } else if (S_ISFIFO(mode)) {
        error = "it is a named pipe, not a save file";
    } else if (S_ISSOCK(mode)) {
        error = "it is a socket, not a save file";
    } else {
        error = "it is a device, not a save file";
    }
    return false;
}

bool WriteFully(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Writes `bytes` into a new file at `path` (which must not exist), fsynced when syncing.
bool WriteNewFile(const fs::path& path, std::span<const std::uint8_t> bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = ErrnoText("cannot create", path);
        return false;
    }
    bool ok = WriteFully(fd, bytes);
    if (!ok) error = ErrnoText("cannot write", path);
    if (ok && SaveFileIO::Sync() && ::fsync(fd) != 0) {
        error = ErrnoText("cannot flush", path);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = ErrnoText("cannot close", path);
        ok = false;
    }
    if (!ok) ::unlink(path.c_str());
    return ok;
}

// Points the backup at the current target. A hard link shares the target's bytes, so the
// backup costs no copy; where links are not supported the bytes are copied.
bool RefreshBackup(const fs::path& target, std::string& error) {
    const fs::path backup = SaveFileIO::BackupPath(target);
    const fs::path staged = TemporaryPath(backup);
    if (::link(target.c_str(), staged.c_str()) != 0) {
        std::error_code ec;
        if (!fs::copy_file(target, staged, ec)) {
            error = "cannot keep a backup of " + target.string() + ": " + ec.message();
            return false;
        }
    }
    if (::rename(staged.c_str(), backup.c_str()) != 0) {
        error = ErrnoText("cannot replace", backup);
        ::unlink(staged.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool SaveFileIO::CreateFolders(const fs::path& folder, std::string& error) {
    fs::path last = folder.lexically_normal();
    if (!last.has_filename()) last = last.parent_path();  // "a/b/" names "a/b"
    std::vector<fs::path> made;
    std::error_code ec;
    for (fs::path p = last; p.has_relative_path() && !fs::exists(p, ec); p = p.parent_path()) made.push_back(p);
    fs::create_directories(last, ec);
    if (ec) {
        error = "cannot create " + last.string() + ": " + ec.message();
        return false;
    }
    if (_sync)
        for (const auto& p : made)
            if (!SyncFolder(p.parent_path())) {
                error = ErrnoText("cannot flush", p.parent_path());
                return false;
            }
    return true;
}

fs::path SaveFileIO::BackupPath(const fs::path& file) { return fs::path(file.string() + kBackupSuffix); }

bool SaveFileIO::WriteAtomic(const fs::path& target, std::span<const std::uint8_t> bytes, bool keepBackup,
                             std::string& error) {
    const fs::path temporary = TemporaryPath(target);
    if (!WriteNewFile(temporary, bytes, error)) return false;
    std::error_code ec;
    // Only a regular file becomes the backup: a link in the save's place would make the backup
    // a link too.
    if (keepBackup && fs::is_regular_file(fs::symlink_status(target, ec)) && !RefreshBackup(target, error)) {
        // Without a fresh backup the old one still holds an earlier good state: go on.
        error.clear();
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        error = ErrnoText("cannot replace", target);
        ::unlink(temporary.c_str());
        return false;
    }
    Platform::DataFolderWritten();
    if (_sync && !SyncFolder(target.parent_path())) {
        error = ErrnoText("the new file is in place, but a crash may still undo it: cannot flush the folder of", target);
        return false;
    }
    return true;
}

SaveFileIO::ReadResult SaveFileIO::ReadAll(const fs::path& file, std::vector<std::uint8_t>& out, std::size_t maxBytes,
                                           std::string& error) {
    out.clear();
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        error = ErrnoText("cannot look at", file);
        return ReadResult::Unreadable;
    }
    if (!IsSaveFile(file, info, maxBytes, error)) return ReadResult::NotASaveFile;
    // O_NOFOLLOW and O_NONBLOCK: whatever replaced the file since lstat, a link is not
    // followed and a pipe does not block; fstat then tells what was opened.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        if (errno == ELOOP) {
            error = "it is a symbolic link, and save files are never read through links";
            return ReadResult::NotASaveFile;
        }
        error = ErrnoText("cannot open", file);
        return ReadResult::Unreadable;
    }
    if (::fstat(fd, &info) != 0) {
        error = ErrnoText("cannot look at", file);
        ::close(fd);
        return ReadResult::Unreadable;
    }
    if (!IsSaveFile(file, info, maxBytes, error)) {
        ::close(fd);
        return ReadResult::NotASaveFile;
    }
    out.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = ErrnoText("cannot read", file);
            ::close(fd);
            out.clear();
            return ReadResult::Unreadable;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    out.resize(done);  // a file that shrank while read decodes as truncated
    return ReadResult::Read;
}

bool SaveFileIO::Holds(const fs::path& file, std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& scratch) {
    // Five system calls: this is what an unchanged save costs. As in ReadAll, nothing but a
    // regular file is opened, and whatever replaced it since lstat is not followed and does
    // not block; a file of another size is not read.
    auto sameSizedFile = [&](const struct stat& info) {
        return S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) == bytes.size();
    };
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || !sameSizedFile(info)) return false;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool same = ::fstat(fd, &info) == 0 && sameSizedFile(info);
    if (same) {
        scratch.resize(bytes.size());
        std::size_t done = 0;
        while (done < scratch.size()) {
            const ssize_t n = ::read(fd, scratch.data() + done, scratch.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        same = done == bytes.size() && std::equal(bytes.begin(), bytes.end(), scratch.begin());
    }
    ::close(fd);
    return same;
}

fs::path SaveFileIO::MoveAside(const fs::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = file.string() + kDamagedMark + stamp;
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
        fs::path aside = n == 0 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        // link + unlink rather than rename: link never replaces an existing file.
        if (::link(file.c_str(), aside.c_str()) == 0) {
            ::unlink(file.c_str());
            return aside;
        }
        if (errno == EEXIST) continue;
        fs::rename(file, aside, ec);
        return ec ? fs::path() : aside;
    }
    return {};
}

std::size_t SaveFileIO::SweepTemporaryFiles(const fs::path& root) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return 0;
    std::vector<fs::path> stale;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file(ec) && IsTemporaryName(it->path().filename().string())) stale.push_back(it->path());
    }
    std::size_t removed = 0;
    for (const auto& path : stale) removed += fs::remove(path, ec) ? 1 : 0;
    return removed;
}

}  // namespace tether
