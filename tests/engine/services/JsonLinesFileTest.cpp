#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/services/JsonLinesFile.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

namespace fs = std::filesystem;

fs::path EventsPath() { return fs::path(Application::PersistentDataPath()) / "analytics" / "events.jsonl"; }

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

TEST(JsonLinesFileTest, EachAppendIsOneLineAndAFileOpenedAgainAppends) {
    {
        JsonLinesFile file(EventsPath());  // the folder does not exist yet
        EXPECT_TRUE(file.Append(R"({"n":1})"));
        EXPECT_TRUE(file.Append(R"({"n":2})"));
    }
    JsonLinesFile again(EventsPath());
    EXPECT_TRUE(again.Append(R"({"n":3})"));
    EXPECT_EQ(ReadAll(EventsPath()), "{\"n\":1}\n{\"n\":2}\n{\"n\":3}\n");
}

// A file cut short inside a line (a power cut) keeps that piece on a line of its own: the next
// record is not glued to it.
TEST(JsonLinesFileTest, ARecordAfterATornTailStartsOnItsOwnLine) {
    fs::create_directories(EventsPath().parent_path());
    std::ofstream(EventsPath(), std::ios::binary) << "{\"n\":1}\n{\"n\":";
    JsonLinesFile file(EventsPath());
    EXPECT_TRUE(file.Append(R"({"n":3})"));
    EXPECT_EQ(ReadAll(EventsPath()), "{\"n\":1}\n{\"n\":\n{\"n\":3}\n");
}

TEST(JsonLinesFileTest, AFileThatCannotBeWrittenFailsAndSaysSoOnce) {
    const fs::path blocker = fs::path(Application::PersistentDataPath()) / "analytics";
    std::ofstream(blocker) << "a file where the folder should be";
    const LogCapture log(LogLevel::Error);
    JsonLinesFile file(EventsPath());
    EXPECT_FALSE(file.Append("{}"));
    EXPECT_FALSE(file.Append("{}"));
    EXPECT_EQ(log.Count(EventsPath().string()), 1) << log.All();
}

// Two writers append to one file until both are killed mid-stream: every line in the file is
// one of theirs, whole. A writer that buffered, or wrote a line in pieces, would leave a torn
// line at the kill or interleave pieces of the two.
TEST(JsonLinesFileTest, WritersKilledMidStreamLeaveOnlyWholeLines) {
    const std::string lines[2] = {"{\"writer\":\"a\",\"pad\":\"" + std::string(300, 'a') + "\"}",
                                  "{\"writer\":\"b\",\"pad\":\"" + std::string(500, 'b') + "\"}"};
    pid_t writers[2] = {};
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            JsonLinesFile file(EventsPath());
            for (;;) file.Append(lines[w]);
        }
    }
    // Until the file holds a good number of lines of both.
    for (int i = 0; i < 2000; ++i) {
        std::error_code ec;
        if (fs::file_size(EventsPath(), ec) > 500'000 && !ec) break;
        ::usleep(1000);
    }
    for (pid_t pid : writers) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    const std::string text = ReadAll(EventsPath());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    int seen[2] = {};
    for (const std::string& line : LinesOf(text)) {
        const bool a = line == lines[0], b = line == lines[1];
        ASSERT_TRUE(a || b) << "a torn line of " << line.size() << " bytes";
        ++seen[b ? 1 : 0];
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

}  // namespace
}  // namespace tether::test
