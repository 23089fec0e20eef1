// The shipped local services on a running engine: what they record, when the publisher is
// ready, when the remote configuration is read, and how tests replace them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/EventsFile.h"
#include "engine/services/LocalAnalyticsService.h"
#include "engine/services/LocalPublisherService.h"
#include "engine/services/PublisherService.h"
#include "engine/services/PublisherSettings.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The records of the events file, without their time and frame.
std::vector<json> Records() {
    std::vector<json> records;
    // A missing file leaves the stream failed, so the loop body is skipped and the result is
    // empty. Otherwise each line must be one whole JSON value, or json::parse throws and the test
    // fails.
    std::ifstream in(fs::path(Application::PersistentDataPath()) / EventsFile::kRelativePath);
    for (std::string line; std::getline(in, line);) {
        json record = json::parse(line);
        EXPECT_TRUE(record["time"].is_string()) << line;
        // The parser stores an integer without a minus sign as unsigned, so a negative or
        // fractional frame fails here.
        EXPECT_TRUE(record["frame"].is_number_unsigned()) << line;
        // Both fields depend on the run. With them gone, a record can be compared whole, so a
        // surplus or missing field shows as a difference.
        record.erase("time");
        record.erase("frame");
        records.push_back(std::move(record));
    }
    return records;
}

fs::path ConfigPath() { return fs::path(Application::PersistentDataPath()) / "remote_config.json"; }
// The temporary stream is closed at the end of the statement, so the text is in the file before
// the next frame runs. Opening it this way also truncates what was there.
void WriteConfig(const std::string& text) { std::ofstream(ConfigPath(), std::ios::binary) << text; }

class LocalServicesTest : public EngineTest {};

TEST_F(LocalServicesTest, ThePublisherIsReadyAFewFramesInAndRecordsItsNotices) {
    auto* publisher = dynamic_cast<LocalPublisherService*>(&PublisherService::Current());
    ASSERT_NE(publisher, nullptr);
    int raised = 0;
    // Declared after `raised`, so the subscription ends before the counter that its callback
    // refers to.
    const ScopedSubscription ready = PublisherService::Initialized().SubscribeScoped([&] { ++raised; });
    // One frame short of the constant, then one more: this pins the exact frame. The ten frames
    // after that show that the event is raised once and not again.
    Frames(LocalPublisherService::kInitialisationFrames - 1);
    EXPECT_FALSE(publisher->IsInitialized());
    EXPECT_EQ(raised, 0);
    Frames(1);
    EXPECT_TRUE(publisher->IsInitialized());
    Frames(10);
    EXPECT_EQ(raised, 1);

    publisher->LevelStarted(4);
    publisher->LevelCompleted(4, true);
    publisher->LevelCompleted(5, false);
    // Keys compare in any order within a record, but the records must come in the order of the
    // calls, with the publisher's own notice from the frames above first.
    EXPECT_EQ(Records(), (std::vector<json>{
                             {{"service", "publisher"}, {"event", "initialised"}},
                             {{"service", "publisher"}, {"event", "level_started"}, {"level", 4}},
                             {{"service", "publisher"}, {"event", "level_completed"}, {"level", 4}, {"success", true}},
                             {{"service", "publisher"}, {"event", "level_completed"}, {"level", 5}, {"success", false}},
                         }));
}

TEST_F(LocalServicesTest, AnalyticsRecordsProgressionAndDesignEventsWithExactlyTheirFields) {
    AnalyticsService& analytics = AnalyticsService::Current();
    using Status = AnalyticsService::ProgressionStatus;
    analytics.ProgressionEvent(Status::Start, "level_7");
    analytics.ProgressionEvent(Status::Fail, "level_7");
    analytics.ProgressionEvent(Status::Complete, "level_7");
    analytics.DesignEvent("level_stats", {{"level", 7}, {"robots_killed", 3}, {"ropes_fired", 2}});
    // No fields must still be recorded as an empty object; a null or an absent "fields" would
    // differ from the expected record.
    analytics.DesignEvent("empty", {});
    EXPECT_EQ(Records(), (std::vector<json>{
                             {{"service", "analytics"}, {"event", "progression"}, {"status", "start"}, {"progression", "level_7"}},
                             {{"service", "analytics"}, {"event", "progression"}, {"status", "fail"}, {"progression", "level_7"}},
                             {{"service", "analytics"}, {"event", "progression"}, {"status", "complete"}, {"progression", "level_7"}},
                             {{"service", "analytics"}, {"event", "design"}, {"id", "level_stats"},
                              {"fields", {{"level", 7}, {"robots_killed", 3}, {"ropes_fired", 2}}}},
                             {{"service", "analytics"}, {"event", "design"}, {"id", "empty"}, {"fields", json::object()}},
                         }));
}

// Read on the first frame, then looked at about once a real second: a change is seen within
// sixty frames of 1/60 s, even with game time stopped.
TEST_F(LocalServicesTest, TheRemoteConfigurationIsReadOnTheFirstFrameAndWithinASecondOfEachChange) {
    // Written before any frame has run, so the first frame finds it.
    WriteConfig(R"({"speed": 1.5})");
    AnalyticsService& analytics = AnalyticsService::Current();
    int updates = 0;
    const ScopedSubscription updated = AnalyticsService::RemoteConfigUpdated().SubscribeScoped([&] { ++updates; });
    EXPECT_EQ(analytics.RemoteConfigValue("speed", "1"), "1");  // not read before the first frame
    Frames(1);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(analytics.RemoteConfigValue("speed", "1"), "1.5");
    EXPECT_EQ(analytics.RemoteConfigValue("absent", "fallback"), "fallback");

    // Puts the change in the middle of an interval. With a read at frame 1 the next look is due
    // near frame 61; the file changes after frame 31, and the 60 frames that follow run to frame
    // 91 and so take in that look.
    Frames(30);
    // A timer that counted scaled time would stand still from here on, and the second update would
    // not come.
    Time::SetTimeScale(0.0f);
    WriteConfig(R"({"speed": 2.75, "lives": 4})");
    Frames(60);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(analytics.RemoteConfigValue("speed", "1"), "2.75");
    EXPECT_EQ(analytics.RemoteConfigValue("lives", "3"), "4");
    Frames(120);
    EXPECT_EQ(updates, 2);  // unchanged files are not read again

    // Opened only now, so what it holds comes from the broken file written next.
    const LogCapture log(LogLevel::Error);
    WriteConfig(R"({"speed": )");
    Frames(60);
    // A file that fails to parse raises no update, and the values of the last good read stay in
    // use.
    EXPECT_EQ(updates, 2);
    EXPECT_TRUE(log.Has(ConfigPath().string())) << log.All();
    EXPECT_EQ(analytics.RemoteConfigValue("speed", "1"), "2.75");
}

struct SilentPublisher final : PublisherService {
    void LevelStarted(int) override {}
    void LevelCompleted(int, bool) override {}
    std::string PrivacyPolicyLink() const override { return "https://fake.example/policy"; }
};

TEST_F(LocalServicesTest, AnInstalledServiceServesUntilTheEngineEnds) {
    // Ownership passes to the service registry, and the new service answers at once, without a
    // frame in between.
    PublisherService::Install(std::make_unique<SilentPublisher>());
    EXPECT_EQ(PublisherService::Current().PrivacyPolicyLink(), "https://fake.example/policy");
    int raised = 0;
    // Subscribed in the first engine's list. The handle lives to the end of the test, so it is
    // also released after that engine is gone.
    const ScopedSubscription ready = PublisherService::Initialized().SubscribeScoped([&] { ++raised; });
    // The old engine must be destroyed first: the assignment alone would construct the new one
    // while the old one still existed.
    engine.reset();
    engine = std::make_unique<Engine>();
    EXPECT_NE(dynamic_cast<LocalPublisherService*>(&PublisherService::Current()), nullptr);
    // As many frames as the local publisher needs to raise its event, so a subscription that had
    // survived would have counted it.
    Frames(LocalPublisherService::kInitialisationFrames);
    EXPECT_EQ(raised, 0);  // the list went with the engine that it was made in
}

TEST_F(LocalServicesTest, ThePrivacyPolicyAddressIsASettingAndOnlyHttpsIsTaken) {
    ContentFolder content;
    struct Case {
        const char* url;
        const char* taken;  // null: refused with a log line
    } cases[] = {
        {"https://publisher.example/privacy?app=tether", "https://publisher.example/privacy?app=tether"},
        {"http://publisher.example/privacy", nullptr},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"https://", nullptr},
        {"https:///path", nullptr},
        {"https://publisher.example/a b", nullptr},
        {"HTTPS://publisher.example/", nullptr},
        {"", ""},  // no address: nothing to refuse
    };
    int file = 0;
    for (const Case& c : cases) {
        // Each case gets a file of its own, so a load cannot meet the asset of an earlier case,
        // and a log line can be tied to its case by the path.
        const std::string path = "settings/Publisher" + std::to_string(file++) + ".json";
        content.Write(path, json{{"type", "PublisherSettings"}, {"privacyPolicyUrl", c.url}}.dump());
        const LogCapture log(LogLevel::Warning);
        // Loading the asset is what applies the address; nothing else is called. A refused address
        // still yields a loaded asset.
        ASSERT_NE(content.Assets().Load<PublisherSettings>(path), nullptr) << c.url;
        // The cases share one publisher, so a refusal must also clear what came before: after the
        // first case sets its address, the second has to read back as none.
        EXPECT_EQ(PublisherService::Current().PrivacyPolicyLink(), c.taken ? c.taken : "") << c.url;
        // Comparing the two truth values checks both directions: a refused address is logged with
        // its path, and an accepted one is not.
        EXPECT_EQ(log.Has(path) && log.Has("not an https address"), c.taken == nullptr) << c.url << "\n" << log.All();
    }
}

}  // namespace
}  // namespace tether::test
