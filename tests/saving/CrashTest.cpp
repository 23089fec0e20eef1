#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <thread>

#include "tests/saving/CrashState.h"
#include "tests/saving/SaveTestSupport.h"

namespace tether::test {
namespace {

// The state n held by one file, or none when it does not decode to one whole state.
std::optional<int> StateOf(const fs::path& file, bool container, std::string& why) {
    std::vector<std::uint8_t> bytes;
    if (SaveFileIO::ReadAll(file, bytes, 1u << 26, why) != SaveFileIO::ReadResult::Read) return std::nullopt;
    SaveValue value;
    BinaryFormatter::DecodeError error;
    if (!SaveSystem::Core::binaryFormatter().Deserialize(bytes, value, error)) {
        why = error.ToString();
        return std::nullopt;
    }
    const auto entries = SaveFileTraits<std::vector<AdaptableSave::Entry>>::FromValue(value);
    if (entries.size() != 1) {
        why = "expected one entry";
        return std::nullopt;
    }
    if (container) return entries[0].value.As<std::int32_t>();
    const auto state = DataModelSave::ValueToState(entries[0].value);
    if (state.size() != crash_state::kInts + 1) {
        why = "members missing";
        return std::nullopt;
    }
    const int n = state[0].data.get<int>();
    for (int i = 0; i < crash_state::kInts; ++i)
        if (state[i].data.get<int>() != n) {
            why = "a mix of states";
            return std::nullopt;
        }
    if (state.back().data.get<std::string>() != crash_state::Text(n)) {
        why = "the text is of another state";
        return std::nullopt;
    }
    return n;
}

TEST(CrashTest, AKilledSaveLeavesTheOldOrTheNewStateNeverAMixOrNothing) {
    const fs::path data = fs::path(Application::PersistentDataPath()) / "crash";
    fs::remove_all(data);
    const fs::path folder = data / "saves" / "save";
    std::mt19937 random(12345);
    // Kills land anywhere within a few saves: the range is set from how long the first run
    // takes to get its saves out, since that varies tenfold between builds and machines.
    std::uniform_int_distribution<int> delayMicros(0, 3000);
    int last[2] = {0, 0};
    int kills = 0;
    int interrupted = 0;  // kills that left a write unfinished
#if defined(__SANITIZE_ADDRESS__)
    // A sanitized writer takes a tenth of a second to start: fewer runs keep the test short.
    constexpr int kRuns = 60;
#else
    constexpr int kRuns = 300;
#endif
    for (int run = 0; run < kRuns; ++run) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dup2(ready[1], STDOUT_FILENO);
            close(ready[0]);
            close(ready[1]);
            execl(TETHER_SAVE_CRASH_WRITER, TETHER_SAVE_CRASH_WRITER, data.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        char byte = 0;
        const bool started = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        ASSERT_TRUE(started) << "the writer did not start";
        if (run == 0) {
            // The first run must get one whole save out before anything can be required.
            const auto began = std::chrono::steady_clock::now();
            const auto until = began + std::chrono::seconds(10);
            while (!fs::exists(folder / "progress.save.bak") && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began);
            delayMicros = std::uniform_int_distribution<int>(0, std::max(3000, int(took.count()) * 3 / 2));
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;
        ++kills;

        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().find(".tmp-") != std::string::npos) {
                ++interrupted;
                break;
            }
        const fs::path files[2] = {folder / "progress.save", folder / "STATIC_CONTAINER.save"};
        for (int i = 0; i < 2; ++i) {
            std::string why;
            const auto n = StateOf(files[i], i == 1, why);
            ASSERT_TRUE(n.has_value()) << "after kill " << kills << ", " << files[i] << ": " << why;
            EXPECT_GE(*n, last[i]) << "went back to an older state";
            last[i] = *n;
            const auto backup = StateOf(SaveFileIO::BackupPath(files[i]), i == 1, why);
            ASSERT_TRUE(backup.has_value()) << "backup of " << files[i] << ": " << why;
            EXPECT_LE(*backup, *n);
        }
    }
    EXPECT_EQ(kills, kRuns);
    std::printf("%d kills, %d of them in the middle of a write, last state %d\n", kills, interrupted, last[0]);
    // The kills must reach into writes, or the test shows nothing. Optimised, about two in
    // three land inside one; unoptimised under the sanitizers, where encoding takes most of a
    // save, about one in six. The bound is far below either.
    EXPECT_GE(interrupted, kRuns / 20);
    // Nothing but the saves, their backups and the leftovers of the last write remain, and
    // the next start-up's sweep leaves exactly the saves and their backups.
    SaveFileIO::SweepTemporaryFiles(data / "saves");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"STATIC_CONTAINER.save", "STATIC_CONTAINER.save.bak", "progress.save",
                                               "progress.save.bak"}));
}

}  // namespace
}  // namespace tether::test
