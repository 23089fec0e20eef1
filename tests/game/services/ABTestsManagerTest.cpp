/*
 * Checks how remote test values reach bound model properties: defaults are applied at start, then
 * an update converts each text and writes it through the entry's reference. Make builds the
 * services object and fills the manager's fields by reflection, as loaded data would. Most tests
 * feed values through a fake analytics service, and the last one uses the service that reads a
 * file. Text that does not convert must leave the property alone, whatever the process locale.
 */
#include "game/services/ABTestsManager.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "game/services/IntegrationManager.h"
#include "mvvm/DataModel.h"
#include "mvvm/PropertyMembers.h"
#include "tests/game/services/FakeServices.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

using Manager = ABTestsManager;

// A services object with one entry of each type, bound to a model's properties.
class ABTestsManagerTest : public EngineTest {
protected:
    // The manager's entries and its place in the integration list are filled in before
    // EndConstruction, so they are there when the object starts up. Tests that need other starting
    // conditions set them before calling Make.
    void Make() {
        engine->BeginConstruction();
        GameObject& object = GameObject::Create("Services");
        auto& integrations = object.AddComponent<IntegrationManager>();
        manager = &object.AddComponent<Manager>();
        Field<std::vector<Manager::Entry<int>>>("ints").push_back(Entry<int>("lives", 3, lives));
        Field<std::vector<Manager::Entry<bool>>>("bools").push_back(Entry<bool>("tutorial", true, tutorial));
        Field<std::vector<Manager::Entry<float>>>("floats").push_back(Entry<float>("speed", 1.5f, speed));
        Field<std::vector<Manager::Entry<std::string>>>("strings").push_back(Entry<std::string>("skin", "red", skin));
        Field<std::vector<Ref<IntegrationInstance<>>>>("integrationInstances", &integrations).emplace_back(manager);
        engine->EndConstruction();
    }
    template <typename T, typename M>
    static Manager::Entry<T> Entry(const std::string& key, T value, M& member) {
        Manager::Entry<T> entry;
        entry.key = key;
        entry.defaultValue = value;
        // The entry refers to the model's property and holds no copy, so what the manager writes
        // can be read straight from lives, speed and the others.
        entry.dataObject.SetReference(&member);
        return entry;
    }
    // Reaches a component's field by its reflected name, without needing access to it. Renaming a
    // field in the manager therefore breaks these tests when they run, not when they compile.
    template <typename V>
    V& Field(const char* name, Component* owner = nullptr) {
        if (!owner) owner = manager;
        const FieldInfo* field = owner->GetType().FindField(name);
        EXPECT_NE(field, nullptr) << name;
        return *field->template Get<V>(static_cast<void*>(owner));
    }

    // The model must stay declared above the properties: members are initialised in order of
    // declaration, and the references below are bound to what its AddMember returns.
    DataModel model;
    IntProperty& lives = model.AddMember<IntProperty>({}, "Lives");
    BoolProperty& tutorial = model.AddMember<BoolProperty>({}, "Tutorial");
    FloatProperty& speed = model.AddMember<FloatProperty>({}, "Speed");
    StringProperty& skin = model.AddMember<StringProperty>({}, "Skin");
    Manager* manager = nullptr;
};

class ABTestsWithFakeAnalytics : public ABTestsManagerTest {
protected:
    // As a fixture member it is constructed before the test body runs, so the fakes are in place
    // when Make starts the services.
    InstalledFakes fakes;
};

TEST_F(ABTestsWithFakeAnalytics, InitSetsTheDefaultsAndAKeyWithoutAValueKeepsIt) {
    // Values unlike the defaults are set first, so that finding 3 and 1.5 afterwards proves that
    // start-up wrote them.
    lives.SetValue(99);
    speed.SetValue(9.0f);
    Make();
    EXPECT_EQ(lives.Value(), 3);
    EXPECT_EQ(tutorial.Value(), true);
    EXPECT_EQ(speed.Value(), 1.5f);
    EXPECT_EQ(skin.Value(), "red");

    const LogCapture log;
    FakeAnalytics::Update();
    // A key without a remote value is logged with its default as text. The order is integers,
    // booleans, floats, then strings.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Remote value for lives: 3", "Remote value for tutorial: true",
                                                        "Remote value for speed: 1.5", "Remote value for skin: red"}));
    EXPECT_EQ(lives.Value(), 3);
    EXPECT_EQ(speed.Value(), 1.5f);
}

// Each remote text, what it makes of the property (a property left as it was keeps its
// default) and the log line that names it either way.
TEST_F(ABTestsWithFakeAnalytics, AnUpdateSetsWhatConvertsAndLeavesTheRest) {
    Make();
    // The whole text has to convert. Surrounding spaces and a plus sign are accepted, so " +7 "
    // gives 7, but "1.5", "0x10" and the too large 99999999999 leave lives at 3, and "2.5f" leaves
    // speed at 1.5. Booleans take true and false in any of the letter cases listed, but not "yes"
    // or "0".
    struct Case {
        const char* key;
        const char* text;
        std::string shown;  // the property's value afterwards, as text
    } cases[] = {
        {"lives", "12", "12"},       {"lives", " +7 ", "7"},       {"lives", "-4", "-4"},      {"lives", "1.5", "3"},
        {"lives", "99999999999", "3"}, {"lives", "0x10", "3"},     {"lives", "", "3"},         {"tutorial", "False", "false"},
        {"tutorial", "TRUE", "true"}, {"tutorial", "yes", "true"}, {"tutorial", "0", "true"},  {"speed", "0.25", "0.25"},
        {"speed", "abc", "1.5"},     {"speed", "1e3", "1000"},     {"speed", "0,5", "1.5"},    {"speed", "-2", "-2"},
        {"speed", "2.5f", "1.5"},    {"skin", "blue", "blue"},     {"skin", "", ""},
    };
    for (const Case& c : cases) {
        // The properties are reset for every row, as a refused text would otherwise leave the
        // previous row's value in place and not the default.
        lives.SetValue(3);
        tutorial.SetValue(true);
        speed.SetValue(1.5f);
        skin.SetValue("red");
        fakes.analytics->remote = {{c.key, c.text}};
        const LogCapture log;
        FakeAnalytics::Update();
        // Floats go through the manager's own ToText because std::to_string would turn 0.25 into
        // "0.250000" and miss the expected text.
        const std::string shown = std::string(c.key) == "lives"      ? std::to_string(lives.Value())
                                  : std::string(c.key) == "tutorial" ? (tutorial.Value() ? "true" : "false")
                                  : std::string(c.key) == "speed"    ? Manager::ToText(speed.Value())
                                                                     : skin.Value();
        EXPECT_EQ(shown, c.shown) << c.key << " = '" << c.text << "'";
        // The log shows the raw remote text even when it was refused, such as "Remote value for
        // lives: 1.5" while lives stays 3.
        EXPECT_EQ(log.Count("Remote value for " + std::string(c.key) + ": " + c.text), 1) << log.All();
    }
}

TEST_F(ABTestsWithFakeAnalytics, AnEntryWithoutAPropertyIsReportedAndTheOthersStillApply) {
    Make();
    // Cutting the reference after Make breaks just this entry. Integers are handled before
    // strings, so skin turning gold shows that the update went on past the error.
    Field<std::vector<Manager::Entry<int>>>("ints").front().dataObject.SetReference(nullptr);
    fakes.analytics->remote = {{"lives", "5"}, {"skin", "gold"}};
    const LogCapture errors(LogLevel::Error);
    FakeAnalytics::Update();
    EXPECT_EQ(skin.Value(), "gold");
    EXPECT_EQ(errors.Count("'lives' points at no property"), 1) << errors.All();

    // Disabled, it hears no updates.
    manager->SetEnabled(false);
    fakes.analytics->remote = {{"skin", "silver"}};
    FakeAnalytics::Update();
    EXPECT_EQ(skin.Value(), "gold");
}

// A locale whose decimal separator is a comma changes nothing: "0.5" is still a half and "0,5"
// still no number, both ways.
TEST(ABTestsConversionTest, NumbersIgnoreTheLocale) {
    // Called with a null name, setlocale only reports the current locale. The result is copied
    // because a later setlocale call may overwrite the buffer it points to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "nl_NL.UTF-8"})
        if (std::setlocale(LC_ALL, name)) {
            comma = name;
            break;
        }
    if (comma) {
        // Confirms that the comma locale is really in force for the C library. Without that, the
        // checks below would prove nothing about ignoring it.
        EXPECT_EQ(std::strtod("0,5", nullptr), 0.5) << "the C library reads " << comma << " with a comma";
    }
    EXPECT_EQ(Manager::ParseFloat("0.5"), 0.5f);
    EXPECT_EQ(Manager::ParseFloat("0,5"), std::nullopt);
    EXPECT_EQ(Manager::ToText(0.5f), "0.5");
    EXPECT_EQ(Manager::ToText(0.1f), "0.1");
    // The text of a float must read back as exactly the same float, so ToText may shorten the
    // digits but not lose any that matter.
    EXPECT_EQ(Manager::ParseFloat(Manager::ToText(0.1f)), 0.1f);
    EXPECT_EQ(Manager::ParseInt("1234"), 1234);
    // In some of these locales the point groups thousands, and a parser that followed them could
    // read 1234 here.
    EXPECT_EQ(Manager::ParseInt("1.234"), std::nullopt);
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, before.c_str());
    if (!comma) std::printf("note: no locale with a decimal comma is installed; checked in %s only\n", before.c_str());
}

// The shipped service on its file: a change of remote_config.json while the engine runs reaches
// the bound property within a second of game frames.
TEST_F(ABTestsManagerTest, AChangeOfTheFileWhileTheGameRunsReachesTheBoundProperty) {
    const std::filesystem::path file = std::filesystem::path(Application::PersistentDataPath()) / "remote_config.json";
    // The temporary stream is closed at the end of the statement, so the complete file is on disk
    // before the services start.
    std::ofstream(file) << R"({"speed": 2.5, "lives": 4})";
    Make();
    Frames(1);
    EXPECT_EQ(speed.Value(), 2.5f);
    EXPECT_EQ(lives.Value(), 4);
    Frames(45);
    // Changes speed, adds skin and keeps lives. Speed is now a quoted string where it was a number
    // before, and both forms must be accepted.
    std::ofstream(file) << R"({"speed": "0.75", "lives": 4, "skin": "teal"})";
    Frames(60);
    EXPECT_EQ(speed.Value(), 0.75f);
    EXPECT_EQ(skin.Value(), "teal");

    const LogCapture errors(LogLevel::Error);
    // Broken off after the comma, this is not valid JSON. The error has to name the file, and the
    // last good values must stay: speed becomes neither 9 nor its default of 1.5.
    std::ofstream(file) << R"({"speed": 9,)";
    Frames(60);
    EXPECT_TRUE(errors.Has(file.string())) << errors.All();
    EXPECT_EQ(speed.Value(), 0.75f);
    EXPECT_EQ(skin.Value(), "teal");
}

}  // namespace
}  // namespace tether::test
