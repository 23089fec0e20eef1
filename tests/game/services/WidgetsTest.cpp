// The game's UI widgets: the fade screen over level loads, the toggle, the particle word, the
// menu label, the level events and the game's page of the debug panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "debug/DebugPanel.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "game/services/DebugPanelContent.h"
#include "game/services/FadeScreen.h"
#include "game/services/LevelEventsDispatcher.h"
#include "game/services/MenuLabel.h"
#include "game/services/MVVMToggle.h"
#include "game/services/ParticleRandomText.h"
#include "scenes/SceneManagerModelInterface.h"
#include "scenes/WorldGraphManager.h"
#include "tests/game/services/WidgetsFixture.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

using Widgets = WidgetsFixture;

// The two looks of the screen, read from its position: the fade-in runner moves it to kShown, the
// fade-out runner to kHidden.
const Vector3 kShown(0.0f, 0.0f, 0.0f);
const Vector3 kHidden(0.0f, 10.0f, 0.0f);

TEST_F(Widgets, TheFadeScreenStartsHiddenShowsBeforeALevelLoadAndHidesAfterItAtOnce) {
    Transform& screen = GameObject::Create("screen").GetTransform();
    // Starts at neither look, so finding kHidden after activation means the fade-out was applied
    // on waking, and in full, although its runner takes 0.5 s.
    screen.SetPosition(Vector3(5.0f));
    GameObject& object = GameObject::Create("FadeScreen");
    object.SetActive(false);
    auto& fade = object.AddComponent<FadeScreen>();
    FieldOf<Ref<TweenRunnerBase>>(fade, "fadeIn") = &MoveRunner(screen, kShown, 0.5f);
    FieldOf<Ref<TweenRunnerBase>>(fade, "fadeOut") = &MoveRunner(screen, kHidden, 0.5f);
    object.SetActive(true);
    EXPECT_EQ(screen.GetPosition(), kHidden);

    // The probes listen after the screen, so each sees the screen's state right after its callback.
    WorldGraphManager manager;
    std::vector<Vector3> seen;
    WorldGraphManager::SceneWorkflow& level = WorldGraphManager::Level();
    const ScopedSubscription before =
        level.BeforeLoad.SubscribeScoped([&](WorldGraphManager&, SceneHandle*) { seen.push_back(screen.GetPosition()); });
    const ScopedSubscription after =
        level.AfterLoad.SubscribeScoped([&](WorldGraphManager&, SceneHandle*, Scene*) { seen.push_back(screen.GetPosition()); });
    // Both events are raised with no frame between them, so the recorded positions can only come
    // from jumps to the end of each tween. The handles may be null because the probes ignore them.
    level.BeforeLoad.Invoke(manager, nullptr);
    level.AfterLoad.Invoke(manager, nullptr, nullptr);
    EXPECT_EQ(seen, (std::vector<Vector3>{kShown, kHidden}));
    Frames(1);
    // A jump must also finish its tween; one left running would go on writing the position.
    EXPECT_EQ(RunningTweens(), 0);

    object.SetActive(false);
    level.BeforeLoad.Invoke(manager, nullptr);
    // The screen would be at kShown if the disabled component still listened.
    EXPECT_EQ(screen.GetPosition(), kHidden);
}

TEST_F(Widgets, ClickingTheToggleTwiceReturnsThePropertyAndLeavesThatStatesTweenRunning) {
    BoolProperty& state = model.AddMember<BoolProperty>({}, "Sound");
    Transform& knob = GameObject::Create("knob").GetTransform();
    const Vector3 on(2.0f, 0.0f, 0.0f), off(-2.0f, 0.0f, 0.0f);
    GameObject& object = ButtonObject("Toggle");
    auto& toggle = object.AddComponent<MVVMToggle>();
    FieldOf<Property<bool>>(toggle, "state").SetReference(&state);
    FieldOf<Ref<TweenRunnerBase>>(toggle, "activeTween") = &MoveRunner(knob, on, 1.0f);
    FieldOf<Ref<TweenRunnerBase>>(toggle, "inactiveTween") = &MoveRunner(knob, off, 1.0f);
    object.SetActive(true);
    ASSERT_NE(toggle.Handle().Value(), nullptr);  // the look of false, from the start

    Press(object);
    EXPECT_TRUE(state.Value());
    // About 0.1 s at 60 frames a second, so the 1 s active tween is still under way when the
    // second click comes.
    Frames(6);
    Press(object);
    EXPECT_FALSE(state.Value());
    ASSERT_NE(toggle.Handle().Value(), nullptr);
    Frames(1);
    EXPECT_EQ(RunningTweens(), 1);  // the active look was stopped, not left to fight the other
    // Taken one frame after the click as the base for the direction check; the end position is
    // checked only once the full second has passed, after 1 + 30 + 40 = 71 frames.
    const float x = knob.GetPosition().x;
    Frames(30);
    EXPECT_LT(knob.GetPosition().x, x);  // heading for the inactive look
    Frames(40);
    EXPECT_EQ(knob.GetPosition(), off);

    // Whoever writes the property, the look follows.
    state.SetValue(true);
    Frames(70);
    EXPECT_EQ(knob.GetPosition(), on);

    // Starts a fresh 1 s tween just before the toggle is destroyed. The runners live on objects of
    // their own and survive it, so the count reaches 0 only if the toggle ends its tween.
    state.SetValue(false);
    Destroy(&object);
    Frames(2);
    EXPECT_EQ(RunningTweens(), 0);
}

TEST_F(Widgets, AToggleWithoutAStatePropertyIsReportedAndClicksDoNothing) {
    // Must exist before the object is activated, since the error is logged on waking.
    const LogCapture errors(LogLevel::Error);
    GameObject& object = ButtonObject("Toggle");
    auto& toggle = object.AddComponent<MVVMToggle>();
    object.SetActive(true);
    EXPECT_TRUE(errors.Has("MVVMToggle: the state is not a bool property")) << errors.All();
    Press(object);
    EXPECT_EQ(toggle.Handle().Value(), nullptr);
}

TEST_F(Widgets, TheParticleWordChangesWhenTheEmitterStops) {
    const std::vector<std::string> words{"WOW", "NICE", "COOL"};
    GameObject& object = GameObject::Create("Word");
    object.SetActive(false);
    auto& emitter = object.AddComponent<ParticleSystem>();
    emitter.looping = false;
    emitter.duration = 0.1f;
    // With no emission over time, the particles counted below cannot come from the rate.
    emitter.rateOverTime = 0.0f;
    emitter.startLifetime = 0.2f;
    auto& text = object.AddComponent<ParticleText>();
    object.AddComponent<ParticleRandomText>().SetTexts(words);
    object.SetActive(true);

    // The word is picked at random, so the test checks membership in the list, not a particular
    // word.
    auto isWord = [&](const std::string& t) { return std::find(words.begin(), words.end(), t) != words.end(); };
    EXPECT_TRUE(isWord(text.GetText())) << text.GetText();
    EXPECT_GT(emitter.ParticleCount(), 0);
    // The test never sets this; it is set as the components wake, and the change of word at the
    // stop depends on it.
    EXPECT_EQ(emitter.stopAction, ParticleStopAction::Callback);

    text.SetText("");  // so a word after the stop can only have come from the stop
    Frames(3);         // still emitting for 0.1 s
    EXPECT_EQ(text.GetText(), "");
    // Nine frames in all, 0.15 s at 60 frames a second: past the 0.1 s duration but short of the
    // 0.2 s lifetime. The stop thus follows the end of emission, not the death of the last
    // particle.
    Frames(6);
    EXPECT_FALSE(emitter.IsPlaying());
    EXPECT_TRUE(isWord(text.GetText())) << text.GetText();
}

TEST_F(Widgets, TheMenuLabelShowsTheMenusName) {
    // A plain object without a Menu component is enough, as the label takes the object's name.
    GameObject& menu = GameObject::Create("Settings");
    GameObject& object = GameObject::Create("Label");
    object.SetActive(false);
    Text& label = object.AddComponent<Text>();
    FieldOf<Ref<GameObject>>(object.AddComponent<MenuLabel>(), "menuRoot") = &menu;
    object.SetActive(true);
    EXPECT_EQ(label.GetText(), "Settings");
}

TEST_F(Widgets, TheLevelEventsReachTheModelOnlyWhileTheDispatcherIsEnabled) {
    // Loads the model from the content folder, so the test also depends on that asset having the
    // four events.
    DataModel* shipped = AssetDatabase::Main().Load<DataModel>("models/SceneManagerModel.json");
    ASSERT_NE(shipped, nullptr);
    GameObject& object = GameObject::Create("LevelEvents");
    object.SetActive(false);
    auto& dispatcher = object.AddComponent<LevelEventsDispatcher>();
    FieldOf<Ref<DataModel>>(dispatcher, "sceneManagerModel") = shipped;
    object.SetActive(true);
    ASSERT_NE(dispatcher.Interface(), nullptr);

    std::string heard;
    SceneManagerModelInterface& events = *dispatcher.Interface();
    // The array keeps all four subscriptions alive to the end of the test, so they still listen
    // during the second raiseAll.
    const ScopedSubscription subscriptions[] = {
        events.BeforeLevelLoaded.Invoked().SubscribeScoped([&] { heard += "before load;"; }),
        events.AfterLevelLoaded.Invoked().SubscribeScoped([&] { heard += "after load;"; }),
        events.BeforeLevelCompletion.Invoked().SubscribeScoped([&] { heard += "before completion;"; }),
        events.AfterLevelCompletion.Invoked().SubscribeScoped([&] { heard += "after completion;"; }),
    };
    WorldGraphManager manager;
    auto raiseAll = [&] {
        WorldGraphManager::Level().BeforeLoad.Invoke(manager, nullptr);
        WorldGraphManager::Level().AfterLoad.Invoke(manager, nullptr, nullptr);
        WorldGraphManager::BeforeLevelCompletion.Invoke(manager, nullptr, nullptr);
        WorldGraphManager::AfterLevelCompletion.Invoke(manager, nullptr, nullptr);
    };
    raiseAll();
    EXPECT_EQ(heard, "before load;after load;before completion;after completion;");

    heard.clear();
    // The model's listeners stay subscribed, so silence after this means the dispatcher has
    // stopped forwarding.
    object.SetActive(false);
    raiseAll();
    EXPECT_EQ(heard, "");
}

class DebugCommands : public WidgetsFixture {
protected:
    // Content and settings are in place before activation, so the panel wakes with its page
    // content beside it and hideAtStart already false.
    DebugPanel& MakePanel() {
        GameObject& object = GameObject::Create("DebugPanel");
        object.SetActive(false);
        object.AddComponent<DebugPanelContent>();
        DebugPanel& panel = object.AddComponent<DebugPanel>();
        panel.baseSettings().hideAtStart = false;
        object.SetActive(true);
        return panel;
    }
    // Finds an entry by position and names the index if it is not a button.
    static UIButton& ButtonAt(UIElement& group, std::size_t i) {
        auto* button = dynamic_cast<UIButton*>(&group.ElementAt(i));
        EXPECT_NE(button, nullptr) << i;
        return *button;
    }
};

// The tests below click entries by index, so a new or moved entry here means changing their
// indices too.
TEST_F(DebugCommands, TheGamePageHoldsItsFourEntriesInOrder) {
    UIElement& page = MakePanel().mainTabGroup()->ContentContainer();
    ASSERT_EQ(page.ChildCount(), 4u);
    EXPECT_EQ(ButtonAt(page, 0).Text(), "Reload");
    EXPECT_EQ(ButtonAt(page, 1).Text(), "Destroy ropes");
    EXPECT_EQ(ButtonAt(page, 2).Text(), "Clear section");
    // The fourth entry is a nested group; its buttons are children of its own content container,
    // not of the page.
    auto* levels = dynamic_cast<GroupElement*>(&page.ElementAt(3));
    ASSERT_NE(levels, nullptr);
    EXPECT_TRUE(HasFlag(levels->Options(), GroupOptions::Horizontal));
    UIElement& row = levels->ContentContainer();
    ASSERT_EQ(row.ChildCount(), 3u);
    EXPECT_EQ(ButtonAt(row, 0).Text(), "<");
    auto* label = dynamic_cast<UILabel*>(&row.ElementAt(1));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Text(), "Level");
    EXPECT_EQ(ButtonAt(row, 2).Text(), ">");
}

TEST_F(DebugCommands, ClearSectionKillsEveryEnemyOfTheActiveSection) {
    LevelSection& active = MakeSection("A", Vector3(0.0f), true, 3);
    MakeSection("B", Vector3(0.0f, 0.0f, 30.0f), false, 1);
    active.Activate();
    Frames(1);  // the characters initialise their modules
    UIElement& page = MakePanel().mainTabGroup()->ContentContainer();

    ButtonAt(page, 2).Click();
    for (GameObject* enemy : enemiesOf["A"]) EXPECT_TRUE(enemy->GetComponent<DamagableCharacter>()->Dead()) << enemy->GetName();
    EXPECT_FALSE(enemiesOf["B"][0]->GetComponent<DamagableCharacter>()->Dead());
    // One haptic for each of the three enemies in A, and none for the one in B.
    EXPECT_EQ(Played(), std::vector<HapticPreset>(3, HapticPreset::MediumImpact));
}

TEST_F(DebugCommands, TheLevelButtonsStepThroughTheLevelsAndReload) {
    ContentFolder content;
    BootLevels(content, 2);
    ASSERT_EQ(LoadedLevel(), LevelGuid(1));
    DebugPanel& panel = MakePanel();
    DontDestroyOnLoad(panel.GetGameObject());  // as the boot scene's panel outlives the levels
    UIElement& page = panel.mainTabGroup()->ContentContainer();
    UIElement& row = dynamic_cast<GroupElement&>(page.ElementAt(3)).ContentContainer();
    // A reload ends on the same GUID it began with, so only this counter tells it from a click
    // that did nothing. It also covers the two steps before, which must not count as reloads.
    int reloads = 0;
    const ScopedSubscription reload =
        WorldGraphManager::BeforeLevelReload.SubscribeScoped([&](WorldGraphManager&, SceneHandle*, Scene*) { ++reloads; });

    ButtonAt(row, 2).Click();
    // LoadedLevel runs frames only while a load is pending, so this relies on Click having begun
    // the load before it returns.
    EXPECT_EQ(LoadedLevel(), LevelGuid(2));
    ButtonAt(row, 0).Click();
    EXPECT_EQ(LoadedLevel(), LevelGuid(1));
    ButtonAt(page, 0).Click();
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(LoadedLevel(), LevelGuid(1));
}

TEST_F(DebugCommands, CommandsWithNothingToActOnDoNothing) {
    MakeSection("A", Vector3(0.0f), true, 1);  // never activated
    Frames(1);
    // A precondition: with an active section the clear command would have enemies to kill.
    ASSERT_EQ(LevelSection::ActiveSection(), nullptr);
    UIElement& page = MakePanel().mainTabGroup()->ContentContainer();
    UIElement& row = dynamic_cast<GroupElement&>(page.ElementAt(3)).ContentContainer();
    const LogCapture warnings(LogLevel::Warning);

    ButtonAt(page, 1).Click();  // no player
    ButtonAt(page, 2).Click();  // no active section
    // Checked before the level commands, which are expected to warn and would fill the same
    // capture.
    EXPECT_TRUE(warnings.Empty()) << warnings.All();
    EXPECT_FALSE(enemiesOf["A"][0]->GetComponent<DamagableCharacter>()->Dead());
    EXPECT_TRUE(Haptics::Record().empty());

    // No level loaded: the level commands say so instead of raising.
    for (UIButton* level : {&ButtonAt(page, 0), &ButtonAt(row, 0), &ButtonAt(row, 2)}) level->Click();
    // One warning for each of the three clicks: reload, previous and next.
    EXPECT_EQ(warnings.Count("DebugPanelContent: no level is loaded"), 3) << warnings.All();
}

}  // namespace
}  // namespace tether::test
