// Test entry: a private data folder per test, the shipped content folder, then GoogleTest.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;

// Points the data folder (saves, the log file, screenshots) at a fresh folder for each test and
// removes it afterwards, so a whole executable run in one process behaves like one process per
// test: nothing a test saves is found by the next. Child processes inherit it through
// TETHER_DATA_DIR. Between tests the data folder is the process's own, which is empty.
class FreshDataFolder : public ::testing::EmptyTestEventListener {
public:
    explicit FreshDataFolder(fs::path processFolder) : _processFolder(std::move(processFolder)) {}

    // Runs before the fixture is made and after it is gone.
    void OnTestStart(const ::testing::TestInfo& test) override {
        std::string name = std::string(test.test_suite_name()) + "." + test.name();
        for (char& c : name)
            if (c == '/') c = '_';  // parameterised names
        _testFolder = _processFolder / name;
        std::error_code ec;
        fs::remove_all(_testFolder, ec);  // a repeated test (--gtest_repeat) starts clean too
        Use(_testFolder);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        Use(_processFolder);
        std::error_code ec;
        fs::remove_all(_testFolder, ec);
    }

    static void Use(const fs::path& folder) {
        ::setenv("TETHER_DATA_DIR", folder.c_str(), 1);
        tether::Application::SetPersistentDataPath(folder.string());
    }

private:
    fs::path _processFolder;
    fs::path _testFolder;
};

}  // namespace

int main(int argc, char** argv) {
    std::string pattern = (fs::temp_directory_path() / "tether-test-XXXXXX").string();
    const char* dir = ::mkdtemp(pattern.data());
    if (!dir) return 1;
    const fs::path processFolder = dir;
    FreshDataFolder::Use(processFolder);
    if (const char* content = std::getenv("TETHER_CONTENT_DIR")) tether::Application::SetContentPath(content);
    // Tests are heard by the play record, never by the people at the machine.
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!std::getenv("TETHER_TEST_VERBOSE")) tether::Log::SetEchoToStderr(false);

    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshDataFolder(processFolder));
    const int result = RUN_ALL_TESTS();
    tether::Log::OpenFile("");
    std::error_code ec;
    fs::remove_all(processFolder, ec);
    return result;
}
