// Test entry: a private data folder per process, the shipped content folder, then GoogleTest.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "tether-test-XXXXXX").string();
    const char* dir = ::mkdtemp(pattern.data());
    if (!dir) return 1;
    ::setenv("TETHER_DATA_DIR", dir, 1);
    tether::Application::SetPersistentDataPath(dir);
    if (const char* content = std::getenv("TETHER_CONTENT_DIR")) tether::Application::SetContentPath(content);
    if (!std::getenv("TETHER_TEST_VERBOSE")) tether::Log::SetEchoToStderr(false);

    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return result;
}
