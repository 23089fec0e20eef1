#pragma once
// A file of JSON lines, one record a line, that only ever grows by whole lines.
//
// Each line goes to the file in one write(2) of the whole line and its newline, on a descriptor
// opened in append mode: a reader, another process appending to the same file, or a kill
// between two records never sees half a line, and nothing is buffered in the process. A file
// found ending inside a line is given its newline before the first record.
#include <filesystem>
#include <string_view>

namespace tether {

class JsonLinesFile {
public:
    // Opens on the first Append; the folder is made then.
    explicit JsonLinesFile(std::filesystem::path path) : _path(std::move(path)) {}
    ~JsonLinesFile();
    JsonLinesFile(const JsonLinesFile&) = delete;
    JsonLinesFile& operator=(const JsonLinesFile&) = delete;

    // Appends `line` (one JSON text, no newline inside) and a newline. False when the file
    // cannot be written; the first failure of a file is logged, later ones are not.
    bool Append(std::string_view line);

    const std::filesystem::path& Path() const { return _path; }

private:
    bool Open();
    bool Fail(const char* what);

    std::filesystem::path _path;
    int _fd = -1;
    bool _failureLogged = false;
};

}  // namespace tether
