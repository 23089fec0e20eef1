// The haptics presets, the global switch and the record of what was played.
#include "engine/services/Haptics.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/EngineTest.h"

namespace tether::test {
namespace {

using HapticsTest = EngineTest;

// Kept by hand: a preset missing from this list is not covered by the test below.
constexpr HapticPreset kAllPresets[] = {HapticPreset::LightImpact, HapticPreset::MediumImpact, HapticPreset::HeavyImpact,
                                        HapticPreset::Success,     HapticPreset::Warning,      HapticPreset::Failure,
                                        HapticPreset::Selection};

TEST_F(HapticsTest, EveryPresetIsARumbleAPlayerCanFeelAndAuthorsCanName) {
    for (HapticPreset preset : kAllPresets) {
        const char* name = EnumToName(preset);
        ASSERT_NE(name, nullptr);
        SCOPED_TRACE(name);
        // The name must lead back to the same preset, since text is how authors refer to one.
        HapticPreset back{};
        EXPECT_TRUE(EnumFromName(name, back));
        EXPECT_EQ(back, preset);
        const Haptics::Rumble rumble = Haptics::RumbleOf(preset);
        EXPECT_GT(rumble.strength, 0.0f);
        EXPECT_LE(rumble.strength, 1.0f);
        EXPECT_GT(rumble.lengthMs, 0u);
    }
    // The impacts rise in strength, so a heavy hit never feels lighter than a light one.
    EXPECT_LT(Haptics::RumbleOf(HapticPreset::LightImpact).strength, Haptics::RumbleOf(HapticPreset::MediumImpact).strength);
    EXPECT_LT(Haptics::RumbleOf(HapticPreset::MediumImpact).strength, Haptics::RumbleOf(HapticPreset::HeavyImpact).strength);
}

TEST_F(HapticsTest, PlaysAreRecordedInOrderWithTheirTimeAndTheSwitchSilencesThem) {
    ASSERT_TRUE(Haptics::Enabled());
    Haptics::Play(HapticPreset::Success);
    // Lets the clock move on, so the two plays get different times.
    Frames(30);
    const double later = Time::UnscaledTimeSinceStart();
    ASSERT_GT(later, 0.0);
    Haptics::Play(HapticPreset::HeavyImpact);

    Haptics::SetEnabled(false);
    // A play while switched off leaves no trace in the list or the count, so four calls give three
    // entries.
    Haptics::Play(HapticPreset::Failure);
    Haptics::SetEnabled(true);
    Haptics::Play(HapticPreset::Selection);

    const auto& record = Haptics::Record();
    ASSERT_EQ(record.size(), 3u);
    EXPECT_EQ(record[0].preset, HapticPreset::Success);
    EXPECT_EQ(record[0].time, 0.0);
    EXPECT_EQ(record[1].preset, HapticPreset::HeavyImpact);
    // Exact equality holds because no frame runs between reading the clock and playing; likewise
    // the first play, made before any frame, is stamped 0.
    EXPECT_EQ(record[1].time, later);
    EXPECT_EQ(record[2].preset, HapticPreset::Selection);
    EXPECT_EQ(Haptics::PlayedCount(), 3u);
}

TEST_F(HapticsTest, TheRecordKeepsTheLatestPlaysAndCountsThemAll) {
    const std::size_t extra = 10;
    // The first ten plays are warnings, and the light impacts after them number exactly the
    // capacity, so a record that drops its oldest entries ends up with no warning at all.
    for (std::size_t i = 0; i < Haptics::kRecordCapacity + extra; ++i)
        Haptics::Play(i < extra ? HapticPreset::Warning : HapticPreset::LightImpact);
    EXPECT_EQ(Haptics::Record().size(), Haptics::kRecordCapacity);
    EXPECT_EQ(Haptics::PlayedCount(), Haptics::kRecordCapacity + extra);
    // The ten warnings were the oldest: they dropped out.
    for (const Haptics::Played& played : Haptics::Record()) EXPECT_EQ(played.preset, HapticPreset::LightImpact);
}

TEST_F(HapticsTest, ANewEngineStartsSwitchedOnWithAnEmptyRecord) {
    Haptics::Play(HapticPreset::MediumImpact);
    Haptics::SetEnabled(false);
    // The old engine is destroyed before the new one is built. Assigning directly would construct
    // the second while the first still existed.
    engine.reset();
    engine = std::make_unique<Engine>();
    // The switch, record and count are reached through static calls, so this shows that their
    // state does not carry over from one engine to the next.
    EXPECT_TRUE(Haptics::Enabled());
    EXPECT_TRUE(Haptics::Record().empty());
    EXPECT_EQ(Haptics::PlayedCount(), 0u);
}

}  // namespace
}  // namespace tether::test
