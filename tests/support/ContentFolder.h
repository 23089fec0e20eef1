#pragma once
// A private content folder that the main asset database reads while the helper lives.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"

namespace tether::test {

class ContentFolder {
public:
    // A folder named "content" in the test's data folder, so messages read "content/<path>".
    ContentFolder() {
        _base = std::filesystem::path(Application::PersistentDataPath()) / "authored";
        _root = _base / "content";
        std::filesystem::create_directories(_root);
        AssetDatabase::ResetMain(_root);
    }
    ~ContentFolder() {
        AssetDatabase::ResetMain(Application::ContentPath());
        std::error_code ec;
        std::filesystem::remove_all(_base, ec);
    }
    ContentFolder(const ContentFolder&) = delete;
    ContentFolder& operator=(const ContentFolder&) = delete;

    void Write(std::string_view path, std::string_view text) {
        const auto full = _root / std::string(path);
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << text;
    }
    const std::filesystem::path& Root() const { return _root; }
    AssetDatabase& Assets() const { return AssetDatabase::Main(); }

private:
    std::filesystem::path _base;
    std::filesystem::path _root;
};

}  // namespace tether::test
