// Where the game plays haptics: a death, the level's win and fail, a button, and the player's
// vibration setting that silences them all. The shot's haptic is pinned in the gun's tests.
#include <gtest/gtest.h>

#include <vector>

#include "game/services/ButtonVibration.h"
#include "game/services/VibrationSettingsUpdater.h"
#include "tests/game/services/WidgetsFixture.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

using Presets = std::vector<HapticPreset>;

// Presets are compared as whole ordered lists in most of these tests, so an extra, missing or
// misplaced haptic fails them just as a wrong preset does.
class HapticSeams : public WidgetsFixture {
protected:
    // The object stays inactive until the delay and both presets are written, so the manager first
    // becomes active with the test's values. Callers make the player and the sections beforehand.
    SectionsManager& MakeManager(HapticPreset win, HapticPreset fail) {
        GameObject& object = GameObject::Create("Sections");
        object.SetActive(false);
        auto& manager = object.AddComponent<SectionsManager>();
        FieldOf<float>(manager, "playerMoveDelay") = 0.5f;
        FieldOf<HapticPreset>(manager, "winHaptic") = win;
        FieldOf<HapticPreset>(manager, "failHaptic") = fail;
        object.SetActive(true);
        Frames(1);  // the characters initialise their modules
        return manager;
    }
    GameObject& VibratingButton(HapticPreset preset) {
        GameObject& object = ButtonObject("Button");
        FieldOf<HapticPreset>(object.AddComponent<ButtonVibration>(), "presetType") = preset;
        object.SetActive(true);
        return object;
    }
    // The updater's property refers to the caller's setting instead of holding a value of its own,
    // so a later SetValue on that setting reaches the updater.
    VibrationSettingsUpdater& MakeUpdater(BoolProperty& setting) {
        GameObject& object = GameObject::Create("Vibration");
        object.SetActive(false);
        auto& updater = object.AddComponent<VibrationSettingsUpdater>();
        FieldOf<Property<bool>>(updater, "isVibroEnabled").SetReference(&setting);
        object.SetActive(true);
        return updater;
    }

    BoolProperty& vibration = model.AddMember<BoolProperty>({}, "Vibration");
};

// Three kills give two entries: MediumImpact from the enemy whose preset is left as made, then
// HeavyImpact from the one given its own.
TEST_F(HapticSeams, ADeathPlaysTheCharactersPresetOnce) {
    GameObject& plain = MakeEnemy("plain", nullptr);
    GameObject& heavy = MakeEnemy("heavy", nullptr);
    FieldOf<HapticPreset>(*heavy.GetComponent<DamagableCharacter>(), "deathHaptic") = HapticPreset::HeavyImpact;
    Frames(1);
    Kill(plain);
    Kill(heavy);
    Kill(heavy);  // the dead take no more damage, and feel nothing more
    EXPECT_EQ(Played(), (Presets{HapticPreset::MediumImpact, HapticPreset::HeavyImpact}));
}

TEST_F(HapticSeams, AFailedLevelPlaysTheFailPresetOnce) {
    FakePlayer& player = MakePlayer();
    MakeSection("A", Vector3(0.0f), true, 1);
    MakeManager(HapticPreset::Success, HapticPreset::Failure);
    // No frame runs between the deaths and the check, so the fail haptic has to play within the
    // first Die call, and the second must add nothing.
    player.Die();
    player.Die();
    EXPECT_EQ(Played(), Presets{HapticPreset::Failure});
}

TEST_F(HapticSeams, AWonLevelPlaysTheWinPresetAfterTheKills) {
    ContentFolder content;
    BootLevels(content, 2);
    const LogCapture exceptions(LogLevel::Exception);

    MakePlayer();
    MakeSection("A", Vector3(0.0f), true, 2);
    SectionsManager& manager = MakeManager(HapticPreset::Success, HapticPreset::Failure);
    Kill(*enemiesOf["A"][0]);
    Kill(*enemiesOf["A"][1]);
    // 40 frames at 60 a second are about 0.67 s, enough to pass the manager's 0.5 s move delay,
    // after which the level completes and the win preset follows the two deaths.
    Frames(40);
    ASSERT_TRUE(manager.LevelCompleted());
    EXPECT_TRUE(exceptions.Empty()) << exceptions.All();
    EXPECT_EQ(Played(), (Presets{HapticPreset::MediumImpact, HapticPreset::MediumImpact, HapticPreset::Success}));
}

TEST_F(HapticSeams, WithVibrationOffInTheModelClicksAndDeathsPlayNothing) {
    vibration.SetValue(true);
    MakeUpdater(vibration);
    GameObject& button = VibratingButton(HapticPreset::Selection);
    GameObject& first = MakeEnemy("first", nullptr);
    GameObject& second = MakeEnemy("second", nullptr);
    Frames(1);
    Press(button);
    Kill(first);
    ASSERT_EQ(Played(), (Presets{HapticPreset::Selection, HapticPreset::MediumImpact}));

    vibration.SetValue(false);
    EXPECT_FALSE(Haptics::Enabled());
    Press(button);
    Kill(second);
    // The count stays at 2 because a silenced haptic is not recorded at all. It is not held back
    // either: after the setting returns, one press brings the count to 3, not 5.
    EXPECT_EQ(Haptics::Record().size(), 2u);

    vibration.SetValue(true);
    Press(button);
    EXPECT_EQ(Played().back(), HapticPreset::Selection);
    EXPECT_EQ(Haptics::Record().size(), 3u);
}

TEST_F(HapticSeams, TheUpdaterAppliesTheSettingAtOnceAndOnlyWhileEnabled) {
    vibration.SetValue(false);
    VibrationSettingsUpdater& updater = MakeUpdater(vibration);
    EXPECT_FALSE(Haptics::Enabled());
    vibration.SetValue(true);
    EXPECT_TRUE(Haptics::Enabled());
    // A disabled updater no longer follows the setting, so the switch keeps the last value
    // applied, true, although the model now says false.
    updater.SetEnabled(false);
    vibration.SetValue(false);
    EXPECT_TRUE(Haptics::Enabled());
}

TEST_F(HapticSeams, AnUpdaterWithoutASettingIsReportedAndLeavesTheSwitchAlone) {
    const LogCapture errors(LogLevel::Error);
    GameObject& object = GameObject::Create("Vibration");
    // The object is active and the property unset when the component is added, so the error comes
    // during this call. The capture therefore has to exist before it.
    object.AddComponent<VibrationSettingsUpdater>();
    EXPECT_TRUE(errors.Has("VibrationSettingsUpdater: the vibration setting is not a bool property")) << errors.All();
    EXPECT_TRUE(Haptics::Enabled());
}

}  // namespace
}  // namespace tether::test
