#pragma once
// Test helpers for authored content: a private content folder that the main asset database
// reads while the helper lives, and a capture of the engine log's errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace tether::test {

class ContentFolder {
public:
    // A folder named "content" in a fresh directory of the test's data folder, so messages
    // read "content/<path>".
    ContentFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "content";
        for (char& c : name)
            if (c == '/') c = '_';
        _base = std::filesystem::path(Application::PersistentDataPath()) / name;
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

class LogCapture {
public:
    LogCapture() {
        _id = Log::MessageReceived().Subscribe([this](const std::string& message, const std::string&, LogLevel level) {
            if (level == LogLevel::Error) errors.push_back(message);
        });
    }
    ~LogCapture() { Log::MessageReceived().Unsubscribe(_id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Whether some error contains `text`.
    bool Has(std::string_view text) const {
        for (const auto& e : errors)
            if (e.find(text) != std::string::npos) return true;
        return false;
    }
    std::string All() const {
        std::string out;
        for (const auto& e : errors) out += e + "\n";
        return out;
    }

    std::vector<std::string> errors;

private:
    SubscriptionId _id = 0;
};

}  // namespace tether::test
