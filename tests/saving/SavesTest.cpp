/*
 * Checks what saving writes and what loading restores: data-model saves, packages, the static
 * container, save IDs and classes whose stored fields changed. Most of the file-backed tests
 * follow one path: set values after Init, call SaveAll, then build a second system over the same
 * save folder and let its Init read the file back. Between the two runs the live values are often
 * set to something that is neither stored nor a default, so the final check shows which source
 * won. The last tests need no save file and apply field attributes to small registered classes
 * directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/assets/AssetDatabase.h"
#include "engine/reflect/Serializer.h"
#include "saving/AdaptableClass.h"
#include "saving/SavePackage.h"
#include "tests/saving/SaveTestSupport.h"

namespace tether::test {
namespace {

TEST_F(SaveTest, AModelMissingFromTheFileTakesItsDefaults) {
    {
        Model a("model-a"), b("model-b");
        a.score.SetValue(11);
        b.score.SetValue(22);
        Game game({&a.model});  // b is not saved yet
        game.system.Init();
        // Set once more after Init, so that 11 is what SaveAll stores whatever Init did to the
        // model.
        a.score.SetValue(11);
        game.system.SaveAll();
    }
    // The default of b is now 3, where the first run had 1. With 99 set before Init, a result of 3
    // can only come from the defaults this model declares.
    Model a("model-a"), b("model-b", 3);
    b.score.SetValue(99);
    Game game({&a.model, &b.model});
    game.system.Init();
    EXPECT_EQ(a.score.Value(), 11);
    EXPECT_EQ(b.score.Value(), 3);
    EXPECT_EQ(b.name.Value(), "nobody");
}

TEST_F(SaveTest, OlderAuthoredDataNamesTheModelsEditorModels) {
    const fs::path content = fs::path(Application::PersistentDataPath()) / "older-content";
    fs::remove_all(content);
    fs::create_directories(content);
    std::ofstream(content / "model.json") << R"({"type": "DataModel", "guid": "0f8fad5b-d9cb-469f-a165-70867728950e", "members": []})";
    // The two save assets differ only in the key that lists the models, so the loop below can ask
    // the same of both.
    std::ofstream(content / "older.json") << R"({"type": "DataModelSave", "editorModels": ["model.json"]})";
    std::ofstream(content / "newer.json") << R"({"type": "DataModelSave", "models": ["model.json"]})";
    AssetDatabase assets(content);
    for (const char* file : {"older.json", "newer.json"}) {
        const auto* save = assets.Load<DataModelSave>(file);
        ASSERT_NE(save, nullptr) << file;
        ASSERT_EQ(save->Models().size(), 1u) << file;
        // Compares addresses: the entry has to resolve to the model object the database hands out
        // for that path, not to a second one.
        EXPECT_EQ(save->Models()[0].Get(), assets.Load<DataModel>("model.json")) << file;
    }
    // Reading the older key must also be quiet, so one warning anywhere in the test fails it.
    for (const auto& line : log.Lines())
        if (line.level >= LogLevel::Warning) ADD_FAILURE() << line.message;
}

TEST_F(SaveTest, RuntimeModelsAreSavedButLoadedOnlyWhenAsked) {
    Model extra("model-extra", 2);
    {
        Game game({});
        game.system.Init();
        EXPECT_TRUE(game.progress.AddRuntimeModel(extra.model));
        EXPECT_FALSE(game.progress.AddRuntimeModel(extra.model));
        extra.score.SetValue(50);
        game.system.SaveAll();
    }
    // 7 is neither the stored 50 nor the default 2, so it shows that neither Init nor
    // AddRuntimeModel touched the model. Only the explicit LoadModel brings 50 back.
    extra.score.SetValue(7);
    Game game({});
    game.system.Init();
    game.progress.AddRuntimeModel(extra.model);
    EXPECT_EQ(extra.score.Value(), 7);
    game.progress.LoadModel(extra.model);
    EXPECT_EQ(extra.score.Value(), 50);
}

TEST_F(SaveTest, AModelListedTwiceStopsThatSaveOnly) {
    Model a("model-a");
    Game game({&a.model});
    game.system.Init();
    game.system.SaveAll();
    const auto before = Bytes(SaveFile("progress"));
    // A new value makes sure that a save which did go through would change the file, so equal
    // bytes below mean nothing was written.
    a.score.SetValue(5);
    // The model is already in the authored list, and adding it at run time makes the second
    // listing. The clash is reported when saving.
    game.progress.AddRuntimeModel(a.model);
    game.system.SaveAll();
    EXPECT_EQ(Count("the data model model-a is listed twice in save progress", LogLevel::Error), 1);
    EXPECT_EQ(Bytes(SaveFile("progress")), before);
}

TEST_F(SaveTest, MemberValuesKeepTheirKinds) {
    DataModel model;
    model.SetGUID("kinds");
    auto& f = model.AddMember<FloatProperty>("f", "F");
    auto& l = model.AddMember<LongProperty>("l", "L");
    auto& d = model.AddMember<DoubleProperty>("d", "D");
    auto& flag = model.AddMember<BoolProperty>("flag", "Flag");
    auto& text = model.AddMember<StringProperty>("text", "Text");
    f.SetSaveStateFlag(true);
    l.SetSaveStateFlag(true);
    d.SetSaveStateFlag(true);
    flag.SetSaveStateFlag(true);
    text.SetSaveStateFlag(true);
    // The values are picked to break if a kind is narrowed or mixed up: 0.1f has no exact binary
    // form, 2^50 does not fit in 32 bits, -1e300 is beyond the range of a float, and the text is
    // not ASCII.
    f.SetValue(0.1f);
    l.SetValue(std::int64_t(1) << 50);
    d.SetValue(-1e300);
    flag.SetValue(true);
    text.SetValue("ü");
    const auto state = model.GetState();
    const auto back = DataModelSave::ValueToState(DataModelSave::StateToValue(state));
    EXPECT_EQ(back, state);

    // NaN never equals itself, so comparing states as above would fail even after a perfect round
    // trip. The value goes back into the model and is tested with isnan.
    f.SetValue(std::nanf(""));  // a number all the same
    model.SetState(DataModelSave::ValueToState(DataModelSave::StateToValue(model.GetState())));
    EXPECT_TRUE(std::isnan(f.Value()));
}

TEST_F(SaveTest, StaticContainerGetSetDelete) {
    Game game({});
    game.system.Init();
    StaticContainer& c = *SaveSystem::Container();
    EXPECT_EQ(c.GetInt("coins", 7), 7);
    c.SetInt("coins", 3);
    EXPECT_EQ(c.GetInt("coins", 7), 3);
    EXPECT_TRUE(c.DeleteValue("coins"));
    EXPECT_EQ(c.GetInt("coins", 7), 7);
    EXPECT_FALSE(c.DeleteValue("coins"));

    c.SetFloat("volume", 0.25f);
    c.SetBool("tutorial", true);
    c.SetString("name", "Ada");
    c.SetValue("spawn", Vector3(1, 2, 3));
    // A float stored under the key is not converted for an int read; the mismatch throws instead
    // of giving the fallback.
    EXPECT_THROW(c.GetInt("volume", 0), SaveTypeError);
    game.system.SaveAll();

    Game next({});
    next.system.Init();
    // Container() now answers with the container of the system initialised last. The first game is
    // still in scope, so the two addresses belong to two live objects.
    StaticContainer& d = *SaveSystem::Container();
    EXPECT_NE(&d, &c);
    // Each fallback differs from what was stored, so a lost key would show up as 1, false, an
    // empty text or a zero vector.
    EXPECT_EQ(d.GetFloat("volume", 1), 0.25f);
    EXPECT_TRUE(d.GetBool("tutorial", false));
    EXPECT_EQ(d.GetString("name", ""), "Ada");
    EXPECT_EQ(d.GetValue("spawn", Vector3()), Vector3(1, 2, 3));
    EXPECT_EQ(d.ID(), "STATIC_CONTAINER");
}

TEST_F(SaveTest, APackageEntryMissingGivesThatSubSaveItsDefaults) {
    Model a("model-a", 1), b("model-b", 2);
    // Builds the same package with one or two sub-saves, which lets the second run know a sub-save
    // that the file of the first run has no entry for.
    auto makePackage = [&](SavePackage& package, DataModelSave& first, DataModelSave& second, bool withSecond) {
        first.SetSaveID(SaveID("first"));
        first.SetModels({Ref<DataModel>(&a.model)});
        second.SetSaveID(SaveID("second"));
        second.SetModels({Ref<DataModel>(&b.model)});
        package.SetSaveID(SaveID("package"));
        std::vector<Ref<SaveableBase>> subs{Ref<SaveableBase>(&first)};
        if (withSecond) subs.emplace_back(&second);
        package.SetSubSaves(subs);
    };
    {
        // The system holds references to these stack objects. Declared before it, they are
        // destroyed after it.
        SavePackage package;
        DataModelSave first, second;
        makePackage(package, first, second, false);
        SaveSystem system;
        system.SetSaves({Ref<SaveableBase>(&package)});
        system.Init();
        a.score.SetValue(10);
        system.SaveAll();
        // A sub-save lives inside the file of its package and gets none of its own.
        EXPECT_FALSE(fs::exists(SaveFile("first")));
    }
    // Neither number is stored or a default: a must return to 10 from the file, and b must fall to
    // its default 2.
    a.score.SetValue(0);
    b.score.SetValue(50);
    SavePackage package;
    DataModelSave first, second;
    makePackage(package, first, second, true);
    SaveSystem system;
    system.SetSaves({Ref<SaveableBase>(&package)});
    system.Init();
    EXPECT_TRUE(system.ContainsSave("first"));
    EXPECT_TRUE(system.ContainsSave("second"));
    EXPECT_EQ(a.score.Value(), 10);
    EXPECT_EQ(b.score.Value(), 2);
    EXPECT_TRUE(second.SuccessfulyLoaded());  // the package's file was found

    // Registering is all or nothing in its answer: one taken ID makes it false.
    SavePackage clash;
    DataModelSave again;
    // This ID is already taken by the sub-save of the first package, while "clash" is free.
    // Register therefore answers false and still leaves the package itself registered.
    again.SetSaveID(SaveID("second"));
    clash.SetSaveID(SaveID("clash"));
    clash.SetSubSaves({Ref<SaveableBase>(&again)});
    EXPECT_FALSE(clash.Register(system));
    EXPECT_TRUE(system.ContainsSave("clash"));
}

TEST_F(SaveTest, ASaveableWithoutFileLoadsItsDefaultsOnce) {
    // Counts the calls of LoadDefault, to show that a load without a file falls back to the
    // defaults exactly once and still reports failure.
    struct Probe final : Saveable<std::vector<AdaptableSave::Entry>> {
        int defaults = 0;
        void LoadDefault() override { ++defaults; }
    } probe;
    probe.SetSaveID(SaveID("probe"));
    SaveSystem system;
    ASSERT_TRUE(probe.Register(system));
    EXPECT_FALSE(probe.Load());
    EXPECT_FALSE(probe.SuccessfulyLoaded());
    EXPECT_EQ(probe.defaults, 1);
    EXPECT_FALSE(probe.Register(system));  // the ID is taken now
}

TEST(SaveIDTest, TextFormFollowsTheIdType) {
    SaveID fresh;
    EXPECT_TRUE(fresh.IsNull());
    EXPECT_EQ(fresh.ToString(), "");
    fresh.idType = SaveID::IDType::GUID;
    const std::string guid = fresh.ToString();
    // 32 hex digits in groups of 8, 4, 4, 4 and 12 with four dashes make 36 characters, the first
    // dash at index 8.
    EXPECT_EQ(guid.size(), 36u);
    EXPECT_EQ(guid[8], '-');
    SaveID named("progress");
    EXPECT_EQ(static_cast<std::string>(named), "progress");
    // The ID is judged by the form its type selects, so the text "progress" does not count once
    // the type is GUID.
    named.idType = SaveID::IDType::GUID;
    EXPECT_TRUE(named.IsNull());
}

// A saved class that gained a field after files were written.
class Profile final : public AdaptableClass {
    TETHER_TYPE(Profile, AdaptableClass)
public:
    int lives = 0;
    int livesDefault = 3;
    int continues = 0;
    std::string title;
};

TETHER_REGISTER(Profile) {
    // The attribute's 5 differs from the member's initial 0, so a test that reads 5 knows the
    // declared default was applied.
    type.Field("lives", &Profile::lives, {AdaptedValueAttribute(5)});
    type.Field("livesDefault", &Profile::livesDefault);
    type.Field("continues", &Profile::continues);
    type.Field("title", &Profile::title, {AdaptedValueAttribute("rookie")});
}

TEST(AdaptableClassTest, FieldsMissingFromAnOlderFileTakeTheirDeclaredDefaults) {
    SaveRecord older;
    older.typeName = "Profile";
    // Only two fields are stored. The missing lives takes 5, while title has a declared default
    // too and must keep the stored text.
    older.Add("continues", std::int32_t(2)).Add("title", "veteran");
    Profile profile;
    profile.ReadFrom(older);
    EXPECT_EQ(profile.lives, 5);
    EXPECT_EQ(profile.continues, 2);
    EXPECT_EQ(profile.title, "veteran");  // stored values win

    Profile copy;
    copy.ReadFrom(profile.WriteTo());
    EXPECT_EQ(copy.lives, 5);
    EXPECT_EQ(copy.title, "veteran");

    SaveRecord wrong;
    // A field that is present with the wrong kind of value is an error, not a reason to use the
    // default.
    wrong.Add("lives", "many");
    EXPECT_THROW(Profile().ReadFrom(wrong), SaveTypeError);
}

class Provided final : public AdaptableClass {
    TETHER_TYPE(Provided, AdaptableClass)
public:
    int level = 0;
    int start = 4;
};

TETHER_REGISTER(Provided) {
    type.Field("level", &Provided::level);
    // The attribute sits on the source and names the target: start hands its 4 to level.
    type.Field("start", &Provided::start, {AdaptedValueProviderAttribute("level")});
}

// One walk over the members in the order the class reports them, both steps at each member:
// a declared default after a provider of the same field wins over it.
class Ordered final : public AdaptableClass {
    TETHER_TYPE(Ordered, AdaptableClass)
public:
    int seed = 7;
    int first = 0;
    int relay = 0;
    int last = 0;
};

TETHER_REGISTER(Ordered) {
    // The field first goes from 0 to 7 here and then to 1 by its own default. Applying all
    // defaults before all providers would leave it at 7.
    type.Field("seed", &Ordered::seed, {AdaptedValueProviderAttribute("first")});
    type.Field("first", &Ordered::first, {AdaptedValueAttribute(1)});
    // relay goes from 0 to 2 and then hands 2 to last. Running all providers before all defaults
    // would hand over 0.
    type.Field("relay", &Ordered::relay, {AdaptedValueAttribute(2), AdaptedValueProviderAttribute("last")});
    type.Field("last", &Ordered::last);
}

class BadProvider final : public AdaptableClass {
    TETHER_TYPE(BadProvider, AdaptableClass)
};

TETHER_REGISTER(BadProvider) { type.StaticMethod("compute", [] {}, {AdaptedValueProviderAttribute("x")}); }

TEST(AdaptableClassTest, ProvidersFillTheirTargetAndOnlyFieldsMayProvide) {
    Provided p;
    p.ApplyAdaptedValues();
    EXPECT_EQ(p.level, 4);
    Ordered o;
    o.ApplyAdaptedValues();
    EXPECT_EQ(o.first, 1);  // seed gave it 7 first
    EXPECT_EQ(o.last, 2);   // relay's own default, put in place before it provides
    BadProvider bad;
    // Written out by hand because the message is checked as well as the type. FAIL does not throw
    // by default, so the catch block cannot swallow it.
    try {
        bad.ApplyAdaptedValues();
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Wrong member type");
    }
}

}  // namespace
}  // namespace tether::test
