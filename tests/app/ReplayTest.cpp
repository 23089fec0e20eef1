/*
 * Checks that a recorded run can be written, read back and played again with the same result. The
 * first tests work on text alone: a file must survive a round trip, and damaged text must be
 * refused with the line at fault. The next ones cover how the command line and the recorded level
 * combine. The engine tests then record input over several frames, replay it into a fresh engine
 * and compare what the input system reported, and check that the digest of body poses reacts to
 * the smallest change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "app/CommandLine.h"
#include "app/Replay.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/EngineTest.h"

namespace tether::app {
namespace {

using Kind = InputEvent::Kind;

ReplayRecord At(std::uint64_t frame, InputEvent event) { return ReplayRecord{.frame = frame, .event = event}; }
ReplayRecord TimeAt(std::uint64_t frame, float seconds) {
    return ReplayRecord{.frame = frame, .isTime = true, .seconds = seconds};
}

// Returns the parser's verdict; `out` and `error` are filled by ParseReplay from a stream over the
// text.
bool Parse(const std::string& text, ReplayFile& out, std::string& error) {
    std::istringstream in(text);
    return ParseReplay(in, out, error);
}

// Every kind of record, with values whose bits a sloppy number format would lose.
TEST(ReplayTest, TheFormatGivesBackEveryRecordBitForBit) {
    ReplayFile file;
    // A frameTime of zero means frames of varying length, so every frame needs a time record.
    // Frames 0, 1 and 2 have one each, which is why endFrame must be 3.
    file.header = {.frameTime = 0.0f, .level = 7, .autoplay = ReplayHeader::Autoplay::Idle, .seed = 4294967295u,
                   .screenWidth = 540, .screenHeight = 960};
    file.records = {
        TimeAt(0, 1.0f / 3.0f),
        At(1, {Kind::MouseMove, 0, 0, Vector2(1e-30f, -0.0f)}),
        At(1, {Kind::MouseButton, 2, 1, Vector2(123456.789f, 0.1f)}),
        TimeAt(1, 0.0f),
        At(2, {Kind::MouseMotion, 0, 0, Vector2(-3.5f, 7.25f)}),
        At(2, {Kind::Touch, -12, int(TouchPhase::Canceled), Vector2(5.0f, 6.0f)}),
        At(2, {Kind::Key, int(KeyCode::BackQuote), 0, Vector2(0.0f)}),
        At(2, {Kind::Focus, 0, 0, Vector2(0.0f)}),
        At(2, {Kind::Pause, 0, 1, Vector2(0.0f)}),
        At(2, {Kind::Screen, 1080, 1920, Vector2(0.0f)}),
        TimeAt(2, 0.0166666675f),
    };
    file.endFrame = 3;
    ReplayFile back;
    std::string error;
    ASSERT_TRUE(Parse(ReplayText(file), back, error)) << error;
    EXPECT_EQ(back, file);
    // Float comparison treats -0.0 and 0.0 as equal, so the equality above cannot show a lost
    // sign.
    EXPECT_TRUE(std::signbit(back.records[1].event.position.y));
    EXPECT_EQ(ReplayText(back), ReplayText(file));

    // A fixed frame time, no level: a header of its own.
    ReplayFile fixed{.header = {.frameTime = 1.0f / 60.0f, .seed = 1}, .records = {At(0, {Kind::Key, 1, 1, Vector2(0.0f)})},
                     .endFrame = 0};
    // `back` still holds the first file, whose level was 7; the has_value check below shows that
    // parsing does not let it survive. The end may share the frame of the last record, here 0 for
    // both.
    ASSERT_TRUE(Parse(ReplayText(fixed), back, error)) << error;
    EXPECT_EQ(back, fixed);
    EXPECT_FALSE(back.header.level.has_value());
}

TEST(ReplayTest, ADamagedFileIsRefusedWithWhatAndWhere) {
    const std::string head = "tether-replay 1\nframe-time 0.0166666675\nautoplay play\nseed 3\n";
    const std::string variable = "tether-replay 1\nframe-time variable\nseed 3\n";
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {"empty", "", "line 1: not a replay file"},
        {"wrong magic", "tether-save 1\nframe-time variable\n0 end\n", "line 1: not a replay file"},
        {"newer version", "tether-replay 2\nframe-time variable\n0 end\n", "line 1: replay format version 2 is newer"},
        {"bad version", "tether-replay one\n", "line 1: the version is a whole number"},
        {"unknown header", "tether-replay 1\ncolour red\n", "line 2: unknown header line 'colour'"},
        {"no frame time", "tether-replay 1\nseed 3\n0 end\n", "line 3: the header has no frame-time line"},
        {"bad frame time", "tether-replay 1\nframe-time -1\n", "line 2: frame-time is 'variable' or seconds"},
        {"unknown record", head + "3 wiggle 1 2\n4 end\n", "line 5: unknown record 'wiggle'"},
        {"button out of range", head + "3 button 7 down 1 2\n4 end\n", "line 5: a button is 0 to 2"},
        {"key out of range", head + "3 key 999 down\n4 end\n", "line 5: a key is a key code from 1"},
        {"no screen", head + "3 screen 0 960\n4 end\n", "line 5: a screen is a width and a height"},
        {"bad header screen", "tether-replay 1\nscreen 540\n", "line 2: screen is a width and a height"},
        {"not a number", head + "3 move 1 nan\n4 end\n", "line 5: the position is two finite numbers"},
        {"fields missing", head + "3 touch 1 began 4\n4 end\n", "line 5: a touch record is"},
        {"frames out of order", head + "9 move 1 2\n3 move 1 2\n10 end\n", "line 6: frame 3 comes after frame 9"},
        {"end before the last record", head + "9 move 1 2\n3 end\n", "line 6: frame 3 comes after frame 9"},
        {"truncated", head + "3 move 1 2\n4 move 1", "line 6: a move record is"},
        {"no end line", head + "3 move 1 2\n", "the recording is cut short (no end line after line 5)"},
        {"after the end", head + "3 end\n4 move 1 2\n", "line 6: lines after the end line"},
        {"time in a fixed recording", head + "0 time 0.5\n1 end\n", "line 5: a time record in a recording"},
        {"a frame without a time", variable + "0 time 0.5\n2 time 0.5\n3 end\n", "line 5: frame 2 has a time where frame 1"},
        {"times cut short", variable + "0 time 0.5\n5 end\n", "line 5: the end is at frame 5 but 1 frames have a time"},
    };
    // File and error are new for each case, so a message left from an earlier case cannot satisfy
    // the search.
    for (const Case& c : cases) {
        ReplayFile file;
        std::string error;
        EXPECT_FALSE(Parse(c.text, file, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}

TEST(ReplayTest, TheCommandLineNamesTheFilesAndRefusesWhatCannotGoTogether) {
    // Recording while replaying is allowed as long as the two names differ; the same name for both
    // is refused further down.
    ParseResult r = ParseCommandLine({"--record", "a.replay", "--replay", "b.replay", "--digest"}, "", "/content");
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.record, "a.replay");
    EXPECT_EQ(r.options.replay, "b.replay");
    EXPECT_TRUE(r.options.digest);
    EXPECT_EQ(ParseCommandLine({"--record"}, "", "/c").error, "--record needs a file name");
    EXPECT_NE(ParseCommandLine({"--replay", "b", "--idle"}, "", "/c").error.find("cannot be combined"), std::string::npos);
    EXPECT_NE(ParseCommandLine({"--replay", "b", "--record", "b"}, "", "/c").error.find("would overwrite"), std::string::npos);
}

TEST(ReplayTest, TheRecordedLevelIsTheReplaysUnlessAnotherIsAsked) {
    Options options;
    std::string error;
    // No level was asked for, so the recorded one is written into the options. Asking for 5
    // afterwards contradicts the recorded 4 and is an error, not an override.
    ASSERT_TRUE(ApplyRecordedRun({.level = 4}, options, error));
    EXPECT_EQ(options.level, 4);
    options.level = 5;
    EXPECT_FALSE(ApplyRecordedRun({.level = 4}, options, error));
    EXPECT_EQ(error, "--replay: the recording is of level 4, not level 5");
}

// Gives each test an empty folder of its own, named after the test, and an engine with the input
// system attached.
class ReplayEngineTest : public test::EngineTest {
protected:
    ReplayEngineTest() {
        folder = std::filesystem::path(::testing::TempDir()) /
                 ("replay_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left, since the destructor did not get
        // to remove it.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        InputSystem::Attach(*engine);
    }
    ~ReplayEngineTest() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

// What the input saw each frame: the pointer and a key.
std::string Seen() {
    const Vector2 p = InputSystem::PointerPosition();
    // The first four characters are flags: pointer pressed this frame, pointer held, pointer
    // released this frame, R held. The test reads them by position, so their order matters.
    // Position and frame length follow, and std::to_string compares those to six decimals.
    return std::to_string(InputSystem::GetPointerDown()) + std::to_string(InputSystem::GetPointer()) +
           std::to_string(InputSystem::GetPointerUp()) + std::to_string(InputSystem::GetKey(KeyCode::R)) + " " +
           std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(Time::UnscaledDeltaTime());
}

// Frames of varying length with a press, a drag, a key and a release: the replay feeds the
// same events to the same frames, takes their lengths, and no live event gets through.
TEST_F(ReplayEngineTest, AReplayGivesTheInputEveryFrameTheRecordingSaw) {
    // Matches the zero frameTime in the recording's header, which makes the recorder's file one of
    // varying frame lengths.
    Time::SetFixedFrameTime(0.0f);
    const std::string path = (folder / "run.replay").string();
    const float lengths[] = {0.016f, 0.033f, 0.020f, 0.017f, 0.050f, 0.016f};
    std::vector<std::string> recorded;
    {
        // The inner scope destroys the recorder before the replay begins, so it takes no part in
        // the second run.
        InputRecorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.Open(path, {.frameTime = 0.0f, .seed = 9}, error)) << error;
        for (int frame = 0; frame < 6; ++frame) {
            // Events are fed before the Tick of their frame, and Seen reads the state after it;
            // the replay loop keeps the same order.
            if (frame == 1) InputSystem::FeedMouseButton(0, true, Vector2(10.0f, 20.0f));
            if (frame == 2) InputSystem::FeedMouseMove(Vector2(15.5f, 22.25f));
            if (frame == 3) InputSystem::FeedKey(KeyCode::R, true);
            if (frame == 4) InputSystem::FeedFocus(false);  // releases the key and the button
            if (frame == 4) InputSystem::FeedFocus(true);
            engine->Tick(lengths[frame]);
            recorded.push_back(Seen());
        }
        ASSERT_TRUE(recorder.Finish());
    }
    ReplayFile file;
    std::string error;
    ASSERT_TRUE(LoadReplay(path, file, error)) << error;
    // Frames 0 to 5 were ticked, so the end is one past the last of them.
    EXPECT_EQ(file.endFrame, 6u);

    // Destroying the old engine first keeps two engines from being alive at once, which a plain
    // assignment from make_unique would cause. The new engine needs the input system attached
    // again.
    engine.reset();
    engine = std::make_unique<Engine>();
    InputSystem::Attach(*engine);
    InputReplayer replayer(file);
    replayer.Start();
    std::vector<std::string> replayed;
    // The replayer decides when to stop, so a replay that is too short or too long shows up as a
    // difference in length between the two lists.
    for (int frame = 0; !replayer.Finished(); ++frame) {
        // If this got through, frame 0 would already show a press at 99,99 where the recording has
        // none.
        InputSystem::FeedMouseButton(0, frame % 2 == 0, Vector2(99.0f));  // live: dropped
        replayer.FeedDue();
        // The argument is far longer than any recorded frame (at most 0.050), so a replay that
        // used it instead of the recorded length would differ in Seen.
        engine->Tick(replayer.FrameSeconds(1.0f));
        replayed.push_back(Seen());
    }
    EXPECT_EQ(replayed, recorded);
    // Frame 1 is the press: down and held. Frame 4 loses focus: the button is no longer held but
    // reports its release, and R is up although it was pressed in frame 3. Without these checks
    // two runs that both saw no input would also compare equal.
    EXPECT_EQ(recorded[1].substr(0, 4), "1100");
    EXPECT_EQ(recorded[4].substr(0, 4), "0010");
}

TEST_F(ReplayEngineTest, TheDigestTakesEveryBodysExactPoseInTreeOrder) {
    GameObject& a = GameObject::Create("a");
    a.AddComponent<Rigidbody>().SetKinematic(true);
    GameObject& b = GameObject::Create("b");
    b.GetTransform().SetParent(&a.GetTransform(), false);
    b.AddComponent<Rigidbody>().SetKinematic(true);
    b.GetTransform().SetLocalPosition(Vector3(1.0f, 2.0f, 3.0f));
    GameObject& sleeping = GameObject::Create("inactive");
    sleeping.AddComponent<Rigidbody>();
    sleeping.SetActive(false);
    GameObject::Create("no body");

    const BodyDigest first = DigestBodies();
    // Counts the parent, its child and the inactive object; the object without a Rigidbody is left
    // out.
    EXPECT_EQ(first.bodies, 3);
    EXPECT_EQ(DigestBodies().value, first.value);
    EXPECT_EQ(DigestLine(first).substr(0, 7), "digest ");

    // One unit in the last place of one coordinate.
    b.GetTransform().SetLocalPosition(Vector3(1.0f, std::nextafter(2.0f, 3.0f), 3.0f));
    // The next float after 2 is about 2.0000002, so a digest that rounded its coordinates would
    // miss the change.
    EXPECT_NE(DigestBodies().value, first.value);
    b.GetTransform().SetLocalPosition(Vector3(1.0f, 2.0f, 3.0f));
    // Putting the old position back gives the old value, so the digest depends on the present pose
    // and not on how often it was changed.
    EXPECT_EQ(DigestBodies().value, first.value);
    // Only the rotation changes, and on an inactive object, so this covers both the rotation's
    // share in the digest and bodies that are switched off.
    sleeping.GetTransform().SetRotation(AngleAxis(1.0f, kVector3Up));
    EXPECT_NE(DigestBodies().value, first.value);
}

}  // namespace
}  // namespace tether::app
