// The audio service: effects and their voice cap, the music loop, the two switches, the play
// record and a clip that does not load, on SDL's dummy driver.
#include "engine/audio/Audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/AllocationCounter.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

// A mono 16-bit WAV file of a quiet tone `seconds` long.
std::string ToneWav(float seconds) {
    constexpr std::uint32_t kRate = 22050;
    const auto frames = static_cast<std::uint32_t>(seconds * kRate);
    std::string wav;
    const auto put = [&wav](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) wav.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    wav += "RIFF";
    put(36 + frames * 2, 4);
    wav += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(kRate, 4);
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    wav += "data";
    put(frames * 2, 4);
    for (std::uint32_t i = 0; i < frames; ++i)
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(3000.0 * std::sin(i * 0.06))), 2);
    return wav;
}

class AudioTest : public EngineTest {
protected:
    void SetUp() override {
        // Long enough that no voice ends while a test looks at it.
        content.Write("audio/Long.wav", ToneWav(4.0f));
        content.Write("audio/Other.wav", ToneWav(4.0f));
        content.Write("audio/Loop.wav", ToneWav(2.0f));
    }

    static std::vector<std::string> Clips() {
        std::vector<std::string> out;
        for (const Audio::Played& p : Audio::Record()) out.emplace_back(p.clip);
        return out;
    }

    ContentFolder content;
};

TEST_F(AudioTest, EffectsAreRecordedWithTheirFrameOnTheDummyDriver) {
    ASSERT_TRUE(Audio::PlayEffect("audio/Long.wav"));
    EXPECT_EQ(Audio::Driver(), "dummy");
    Frames(5);
    ASSERT_TRUE(Audio::PlayEffect("audio/Other.wav"));

    ASSERT_EQ(Audio::Record().size(), 2u);
    EXPECT_EQ(Audio::Record()[0].clip, "audio/Long.wav");
    EXPECT_EQ(Audio::Record()[0].frame, 0u);
    EXPECT_EQ(Audio::Record()[0].kind, Audio::Kind::Effect);
    EXPECT_EQ(Audio::Record()[1].clip, "audio/Other.wav");
    EXPECT_EQ(Audio::Record()[1].frame, 5u);
    EXPECT_EQ(Audio::VoicesOf("audio/Long.wav"), 1);
    EXPECT_EQ(Audio::PlayedCount(), 2u);
}

// A clip asked for every frame (a saw grinding) sounds with a few voices, never more, and one
// asked for twice in a frame once; other clips keep their own voices.
TEST_F(AudioTest, OneClipSoundsOncePerFrameWithAtMostItsCapOfVoices) {
    int started = 0;
    for (int i = 0; i < 10; ++i) {
        started += Audio::PlayEffect("audio/Long.wav");
        started += Audio::PlayEffect("audio/Long.wav");
        Frames(1);
    }
    EXPECT_EQ(started, Audio::kVoicesPerClip);
    EXPECT_EQ(Audio::VoicesOf("audio/Long.wav"), Audio::kVoicesPerClip);
    EXPECT_EQ(Audio::RecordedCount("audio/Long.wav"), static_cast<std::size_t>(Audio::kVoicesPerClip));
    EXPECT_TRUE(Audio::PlayEffect("audio/Other.wav"));
}

TEST_F(AudioTest, TheSoundSwitchSilencesEffectsAndTheMusicSwitchTheLoop) {
    ASSERT_TRUE(Audio::PlayEffect("audio/Long.wav"));
    Audio::PlayMusic("audio/Loop.wav");
    ASSERT_TRUE(Audio::MusicPlaying());

    Audio::SetSoundEnabled(false);
    EXPECT_EQ(Audio::VoicesOf("audio/Long.wav"), 0) << "what sounds is silenced at once";
    EXPECT_FALSE(Audio::PlayEffect("audio/Long.wav"));
    EXPECT_TRUE(Audio::MusicPlaying()) << "the music has its own switch";

    Audio::SetMusicEnabled(false);
    EXPECT_FALSE(Audio::MusicPlaying());
    EXPECT_EQ(Audio::Music(), "audio/Loop.wav") << "the loop is kept for when music comes back";
    Audio::PlayMusic("audio/Loop.wav");
    EXPECT_FALSE(Audio::MusicPlaying());

    Audio::SetSoundEnabled(true);
    Audio::SetMusicEnabled(true);
    EXPECT_TRUE(Audio::MusicPlaying());
    Frames(1);
    EXPECT_TRUE(Audio::PlayEffect("audio/Long.wav"));
    EXPECT_EQ(Clips(), (std::vector<std::string>{"audio/Long.wav", "audio/Loop.wav", "audio/Loop.wav", "audio/Long.wav"}));
    EXPECT_EQ(Audio::RecordedCount("audio/Loop.wav", Audio::Kind::Music), 2u);
}

TEST_F(AudioTest, TheLoopPlayingGoesOnWhenAskedForAgainAndStopsWhenForgotten) {
    Audio::PlayMusic("audio/Loop.wav");
    Frames(3);
    Audio::PlayMusic("audio/Loop.wav");
    EXPECT_EQ(Audio::RecordedCount("audio/Loop.wav", Audio::Kind::Music), 1u);

    Audio::PlayMusic("audio/Long.wav");
    EXPECT_EQ(Audio::Music(), "audio/Long.wav");
    EXPECT_EQ(Audio::RecordedCount("audio/Long.wav", Audio::Kind::Music), 1u);

    Audio::StopMusic();
    EXPECT_FALSE(Audio::MusicPlaying());
    EXPECT_EQ(Audio::Music(), "");
    Audio::SetMusicEnabled(false);
    Audio::SetMusicEnabled(true);
    EXPECT_FALSE(Audio::MusicPlaying()) << "no loop is asked for";
}

// A clip that is missing, damaged or outside the content folder is logged once and stays
// silent; everything else goes on.
TEST_F(AudioTest, AClipThatDoesNotLoadIsLoggedOnceAndTheRestPlays) {
    content.Write("audio/Damaged.wav", "RIFF not a wave");
    const LogCapture errors{LogLevel::Error};
    for (const char* clip : {"audio/Missing.wav", "audio/Damaged.wav", "../outside.wav"}) {
        SCOPED_TRACE(clip);
        EXPECT_FALSE(Audio::PlayEffect(clip));
        EXPECT_FALSE(Audio::PlayEffect(clip));
        Audio::PlayMusic(clip);
        EXPECT_FALSE(Audio::MusicPlaying());
    }
    EXPECT_EQ(errors.Count("Audio: cannot load 'audio/Missing.wav' as an effect"), 1) << errors.All();
    EXPECT_EQ(errors.Count("Audio: cannot load 'audio/Missing.wav' as music"), 1) << errors.All();
    EXPECT_EQ(errors.Count("Audio: cannot load 'audio/Damaged.wav' as an effect"), 1) << errors.All();
    EXPECT_EQ(errors.Count("Audio: '../outside.wav' is not a path inside the content folder"), 2) << errors.All();
    EXPECT_TRUE(Audio::Record().empty());
    EXPECT_TRUE(Audio::PlayEffect("audio/Long.wav"));
}

// A saw grinds at every damage pass: once its clip is loaded and the record reserved, playing,
// refusing over the cap and asking for the same loop allocate nothing.
TEST_F(AudioTest, SteadyPlaysAllocateNothing) {
    // SDL's audio thread mallocs on its own schedule, and the sanitizer's counter sees every thread.
    if (AllocationCountIncludesMalloc()) GTEST_SKIP() << "counts operator new only; SDL's audio thread mallocs";
    Audio::PlayMusic("audio/Loop.wav");
    for (int i = 0; i < Audio::kVoicesPerClip; ++i) {
        ASSERT_TRUE(Audio::PlayEffect("audio/Long.wav"));
        Frames(1);
    }
    ASSERT_TRUE(Audio::PlayEffect("audio/Other.wav"));
    Frames(1);
    const long long before = AllocationCount();
    for (int i = 0; i < 100; ++i) {
        Audio::PlayEffect("audio/Long.wav");
        Audio::PlayMusic("audio/Loop.wav");
    }
    Audio::SetSoundEnabled(false);
    Audio::SetSoundEnabled(true);
    ASSERT_TRUE(Audio::PlayEffect("audio/Other.wav"));
    EXPECT_EQ(AllocationCount() - before, 0);
}

TEST_F(AudioTest, TheRecordKeepsTheLatestPlaysAndCountsThemAll) {
    const std::size_t extra = 10;
    for (std::size_t i = 0; i < Audio::kRecordCapacity + extra; ++i) {
        Audio::PlayMusic(i < extra ? "audio/Long.wav" : "audio/Loop.wav");
        Audio::StopMusic();
    }
    EXPECT_EQ(Audio::Record().size(), Audio::kRecordCapacity);
    EXPECT_EQ(Audio::PlayedCount(), Audio::kRecordCapacity + extra);
    EXPECT_EQ(Audio::RecordedCount("audio/Loop.wav", Audio::Kind::Music), Audio::kRecordCapacity);
}

// A new engine hears nothing of the last: switches on, record empty, no loop, no voices, and a
// clip that failed is tried again.
TEST_F(AudioTest, ANewEngineStartsFromSilenceWithBothSwitchesOn) {
    ASSERT_TRUE(Audio::PlayEffect("audio/Long.wav"));
    Audio::PlayMusic("audio/Loop.wav");
    EXPECT_FALSE(Audio::PlayEffect("audio/Late.wav"));
    Audio::SetSoundEnabled(false);
    Audio::SetMusicEnabled(false);
    engine.reset();
    engine = std::make_unique<Engine>();

    EXPECT_TRUE(Audio::SoundEnabled());
    EXPECT_TRUE(Audio::MusicEnabled());
    EXPECT_TRUE(Audio::Record().empty());
    EXPECT_EQ(Audio::PlayedCount(), 0u);
    EXPECT_EQ(Audio::Music(), "");
    EXPECT_FALSE(Audio::MusicPlaying());
    EXPECT_EQ(Audio::VoicesOf("audio/Long.wav"), 0);
    content.Write("audio/Late.wav", ToneWav(0.5f));
    EXPECT_TRUE(Audio::PlayEffect("audio/Late.wav"));
}

}  // namespace
}  // namespace tether::test
