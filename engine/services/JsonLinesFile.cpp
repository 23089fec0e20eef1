#include "engine/services/JsonLinesFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace tether {

JsonLinesFile::~JsonLinesFile() {
    if (_fd >= 0) ::close(_fd);
}

bool JsonLinesFile::Open() {
    if (_fd >= 0) return true;
    std::error_code ec;
    std::filesystem::create_directories(_path.parent_path(), ec);
    _fd = ::open(_path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (_fd < 0) return Fail("open");
    // A file cut inside a line (a power cut, a full disk) gets its newline now, so the piece
    // stays a line of its own that readers skip, and the next record is not glued to it.
    const off_t size = ::lseek(_fd, 0, SEEK_END);
    char last = '\n';
    if (size > 0 && ::pread(_fd, &last, 1, size - 1) == 1 && last != '\n' && ::write(_fd, "\n", 1) != 1)
        return Fail("write");
    return true;
}

bool JsonLinesFile::Fail(const char* what) {
    if (!_failureLogged)
        Log::Error("Cannot " + std::string(what) + " " + _path.string() + ": " + std::strerror(errno) +
                   "; its records are lost until it can be written");
    _failureLogged = true;
    return false;
}

bool JsonLinesFile::Append(std::string_view line) {
    TETHER_ASSERT(line.find('\n') == std::string_view::npos, "a JSON line holds no newline");
    if (!Open()) return false;
    std::string whole;
    whole.reserve(line.size() + 1);
    whole.append(line).push_back('\n');
    // One write normally takes the whole line; the loop only finishes one a signal or a full disk
    // cut short, so the file still ends on a newline.
    std::size_t written = 0;
    while (written < whole.size()) {
        const ssize_t n = ::write(_fd, whole.data() + written, whole.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Fail("write");
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace tether
