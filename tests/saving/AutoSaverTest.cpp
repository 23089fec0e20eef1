/*
 * Checks when saves are made automatically: after a stretch of game time and on application pause,
 * focus loss and quit. The fixture puts default settings in place before Init, then counts saves
 * through the static onBeforeSave event, so the tests compare a running total. Time passes by
 * running frames, while application events are sent straight to Application.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "saving/AutoSaver.h"
#include "tests/saving/SaveTestSupport.h"

namespace tether::test {
namespace {

// A save system with the default autosave settings; counts the saves it makes.
class AutoSaverTest : public SaveTest {
protected:
    AutoSaverTest() {
        game.system.GetAutosavingSettings() = AutosavingSettings{};
        game.system.Init();
        _id = SaveSystem::onBeforeSave().Subscribe([this] { ++saves; });
    }
    // The callback captures this and the event is static, so a subscription left behind would
    // write to a destroyed fixture.
    ~AutoSaverTest() override { SaveSystem::onBeforeSave().Unsubscribe(_id); }

    // Runs frames until `seconds` of real (unscaled) time have passed at 60 fps.
    void RunSeconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    Game game{{}};
    AutoSaver& autoSaver() { return *game.system.GetAutoSaver(); }
    int saves = 0;

private:
    SubscriptionId _id = 0;
};

TEST_F(AutoSaverTest, LivesOnAPersistentObjectNamedAutosaver) {
    EXPECT_EQ(autoSaver().GetGameObject().GetName(), "autosaver");
    EXPECT_EQ(autoSaver().GetGameObject().GetScene(), &engine->PersistentScene());
}

TEST_F(AutoSaverTest, TheIntervalCountsGameTime) {
    RunSeconds(119.5);
    EXPECT_EQ(saves, 0);
    RunSeconds(1);
    EXPECT_EQ(saves, 1);

    Time::SetTimeScale(0.5f);
    // At half speed 239 real seconds are 119.5 game seconds.
    RunSeconds(239);
    EXPECT_EQ(saves, 1);
    RunSeconds(2);
    EXPECT_EQ(saves, 2);

    Time::SetTimeScale(0.0f);
    RunSeconds(1000);
    EXPECT_EQ(saves, 2);
    Time::SetTimeScale(1.0f);
}

TEST_F(AutoSaverTest, AnIntervalSkippedWhileNotAllowedIsNotMadeUp) {
    autoSaver().saveAllowed = false;
    RunSeconds(120.5);
    EXPECT_EQ(saves, 0);
    autoSaver().saveAllowed = true;
    // The turn due at 120 s was skipped. These 119 s end at 239.5 s, and the next second passes
    // 240 s, the following turn.
    RunSeconds(119);
    EXPECT_EQ(saves, 0);
    RunSeconds(1);
    EXPECT_EQ(saves, 1);
}

TEST_F(AutoSaverTest, DefaultsSaveOnQuitOnly) {
    Application::NotifyPause(true);
    Application::NotifyPause(false);
    Application::NotifyFocus(false);
    Application::NotifyFocus(true);
    EXPECT_EQ(saves, 0);
    Application::NotifyQuit();
    EXPECT_EQ(saves, 1);
}

TEST_F(AutoSaverTest, EachApplicationTriggerHasItsSwitch) {
    AutosavingSettings settings;
    settings.onApplicationPause = true;
    settings.onApplicationLooseFocus = true;
    settings.onApplicationQuit = false;
    settings.autosaveInterval.enabled = false;
    // Initialize replaces the settings of a running saver, so the 500 s below also show that the
    // 120 s interval has stopped.
    autoSaver().Initialize(settings);
    Application::NotifyPause(true);
    EXPECT_EQ(saves, 1);
    Application::NotifyPause(false);  // resuming does nothing
    Application::NotifyFocus(false);
    EXPECT_EQ(saves, 2);
    Application::NotifyFocus(true);
    Application::NotifyQuit();
    RunSeconds(500);
    EXPECT_EQ(saves, 2);
    autoSaver().saveAllowed = false;
    Application::NotifyPause(true);
    EXPECT_EQ(saves, 2);
}

}  // namespace
}  // namespace tether::test
