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

// A writer killed mid-stream: every record it finished is a whole line, and the most a kill can
// cost is the line it was writing (a kill may stop a write between two pages), which the next
// run's first append closes off, so no record is ever glued to a torn one. A writer that
// buffered would lose whole records; one that wrote a line in pieces would tear many.
TEST(JsonLinesFileTest, AWriterKilledMidStreamLeavesWholeLinesAndAtMostOneTornTail) {
    const std::string lines[2] = {"{\"writer\":\"a\",\"pad\":\"" + std::string(300, 'a') + "\"}",
                                  "{\"writer\":\"b\",\"pad\":\"" + std::string(500, 'b') + "\"}"};
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        JsonLinesFile file(EventsPath());
        for (int n = 0;; ++n) file.Append(lines[n % 2]);
    }
    for (int i = 0; i < 2000; ++i) {
        std::error_code ec;
        if (fs::file_size(EventsPath(), ec) > 500'000 && !ec) break;
        ::usleep(1000);
    }
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);

    JsonLinesFile next(EventsPath());
    ASSERT_TRUE(next.Append(R"({"run":"next"})"));
    const std::vector<std::string> all = LinesOf(ReadAll(EventsPath()));
    ASSERT_GT(all.size(), 100u);
    EXPECT_EQ(all.back(), R"({"run":"next"})");
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
        const std::string& line = all[i];
        if (line == lines[0] || line == lines[1]) continue;
        // Only the line the kill interrupted, just before the next run's, may be cut short.
        EXPECT_EQ(i + 2, all.size()) << "a torn line of " << line.size() << " bytes in the middle";
        EXPECT_TRUE(lines[0].starts_with(line) || lines[1].starts_with(line)) << line.substr(0, 40);
    }
}

}  // namespace
}  // namespace tether::test
