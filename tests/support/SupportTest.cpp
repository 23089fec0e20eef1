// The test harness itself: a data folder of its own for every test, the log capture, and the
// allocation counter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

namespace fs = std::filesystem;

// Run whole, the second instance finds what the first left behind unless each test has a
// folder of its own.
class DataFolderTest : public ::testing::TestWithParam<int> {};

TEST_P(DataFolderTest, EveryTestStartsInAnEmptyFolderOfItsOwn) {
    static std::string previous;
    const fs::path folder = Application::PersistentDataPath();
    EXPECT_NE(folder.string(), previous);
    previous = folder.string();
    // The game's own log and the lock it holds on the folder are all a fresh folder has.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const fs::path name = entry.path().filename();
        EXPECT_TRUE(name == "tether.log" || name == "tether.lock") << name << " left by an earlier test";
    }
    fs::create_directories(folder / "saves");
    std::ofstream(folder / "saves" / "progress.save") << "state";
}
INSTANTIATE_TEST_SUITE_P(TwoInARow, DataFolderTest, ::testing::Range(0, 2));

TEST(LogCaptureTest, RecordsFromItsLevelUpAndStopsListeningWhenItGoes) {
    const std::size_t listeners = Log::MessageReceived().Count();
    {
        const LogCapture warnings(LogLevel::Warning);
        EXPECT_EQ(Log::MessageReceived().Count(), listeners + 1);
        Log::Info("routine");
        Log::Warning("careful");
        Log::Error("broken thing");
        ASSERT_EQ(warnings.Lines().size(), 2u);
        EXPECT_EQ(warnings.Lines()[1].level, LogLevel::Error);
        EXPECT_EQ(warnings.Messages(), (std::vector<std::string>{"careful", "broken thing"}));
        EXPECT_EQ(warnings.Count("thing"), 1);
        EXPECT_FALSE(warnings.Has("routine"));
        EXPECT_EQ(warnings.All(), "[warning] careful\n[error] broken thing\n");
    }
    EXPECT_EQ(Log::MessageReceived().Count(), listeners);
}

// Stored where the compiler must assume it is read, so no allocation below can be elided.
void* volatile gSink = nullptr;

TEST(AllocationCounterTest, CountsEveryHeapAllocation) {
    long long before = AllocationCount();
    gSink = new int(7);
    EXPECT_EQ(AllocationCount() - before, 1);
    delete static_cast<int*>(gSink);
    before = AllocationCount();
    gSink = new std::vector<double>(16);  // the vector and its elements
    EXPECT_EQ(AllocationCount() - before, 2);
    delete static_cast<std::vector<double>*>(gSink);
    EXPECT_EQ(AllocationCount() - before, 2) << "releases are not counted";
}

}  // namespace
}  // namespace tether::test
