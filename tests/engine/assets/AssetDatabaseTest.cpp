/*
 * Writes small JSON assets into a ContentFolder, loads them through its AssetDatabase and checks
 * the objects that result. Several tests start from WriteSettings, whose two files refer to each
 * other, so one load exercises sub-assets, the cache, GUID lookup and a reference cycle together.
 * A parameterised table then feeds broken documents through the same loader and looks for an
 * expected error in the log. The last test copies a loaded asset with Instantiate and checks which
 * references follow the copy. Some checks read static members of the test asset types, and those
 * outlive a single test.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/reflect/Serializer.h"
#include "tests/engine/assets/TestAssets.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether::test {

// The names given here are the JSON keys, so the documents below must spell them exactly; the
// "volum" case in the error table shows a misspelt key being reported.
TETHER_REGISTER(TestMember) {
    type.Field("value", &TestMember::value);
    type.Field("next", &TestMember::next);
}
TETHER_REGISTER(TestSettings) {
    type.Field("volume", &TestSettings::volume);
    type.Field("members", &TestSettings::members);
    type.Field("favourite", &TestSettings::favourite);
    type.Field("other", &TestSettings::other);
}

namespace {

// These must stay distinct, as a GUID used twice is an error, and must keep the form ToString
// prints, since one test compares the text directly.
constexpr const char* kAudioGuid = "11111111-1111-4111-8111-111111111111";
constexpr const char* kMusicGuid = "22222222-2222-4222-8222-222222222222";
constexpr const char* kSfxGuid = "33333333-3333-4333-8333-333333333333";
constexpr const char* kVideoGuid = "44444444-4444-4444-8444-444444444444";

// Two settings files that refer to each other, one by GUID and one by path; the first owns
// two members, one of which is its favourite and points at the other.
void WriteSettings(ContentFolder& content) {
    // The first literal is wrapped in std::string because two char pointers cannot be joined with
    // +. The music member names sfx before sfx appears in the array, so binding references
    // strictly in reading order would fail on this file.
    content.Write("settings/Audio.json", std::string(R"({
        "type": "TestSettings", "guid": ")") + kAudioGuid + R"(", "volume": 8,
        "members": [
            {"type": "TestMember", "name": "music", "guid": ")" + kMusicGuid + R"(", "value": 0.5,
             "next": {"guid": ")" + kSfxGuid + R"("}},
            {"type": "TestMember", "name": "sfx", "guid": ")" + kSfxGuid + R"(", "value": 0.25}
        ],
        "favourite": {"guid": ")" + kMusicGuid + R"("},
        "other": {"guid": ")" + kVideoGuid + R"("}
    })");
    content.Write("settings/Video.json", std::string(R"({
        "type": "TestSettings", "guid": ")") + kVideoGuid + R"(", "volume": 1,
        "other": "settings/Audio.json"
    })");
}

TEST(AssetDatabase, LoadsOnDemandCachesAndResolvesReferencesBetweenFiles) {
    ContentFolder content;
    WriteSettings(content);
    const LogCapture log(LogLevel::Error);
    AssetDatabase& db = content.Assets();

    auto* audio = db.Load<TestSettings>("settings/Audio.json");
    ASSERT_NE(audio, nullptr) << log.All();
    EXPECT_EQ(db.Load<TestSettings>("settings/./Audio.json"), audio);  // cached, any spelling
    // The file gives its top-level object no "name", so this one comes from the file name; the
    // members carry their own.
    EXPECT_EQ(audio->GetName(), "Audio");
    EXPECT_EQ(audio->GetGuid().ToString(), kAudioGuid);
    EXPECT_EQ(audio->volume, 8);

    // Sub-assets: owned, registered by GUID, and referable from inside and outside the file.
    ASSERT_EQ(audio->members.size(), 2u);
    TestMember* music = audio->members[0].get();
    EXPECT_EQ(music->GetName(), "music");
    EXPECT_EQ(music->GetPath(), "settings/Audio.json");
    EXPECT_EQ(db.Find<TestMember>(*Guid::Parse(kMusicGuid)), music);
    EXPECT_EQ(audio->favourite.Get(), music);
    EXPECT_EQ(music->next.Get(), audio->members[1].get());

    // The cycle Audio -> Video -> Audio loads each file once.
    auto* video = dynamic_cast<TestSettings*>(audio->other.Get());
    ASSERT_NE(video, nullptr);
    // The test never loads Video itself: following Audio's reference brought it in.
    EXPECT_EQ(video, db.Loaded("settings/Video.json"));
    EXPECT_EQ(video->other.Get(), audio);
    EXPECT_EQ(db.Find<TestSettings>(*Guid::Parse(kVideoGuid)), video);
    EXPECT_TRUE(log.Empty()) << log.All();
}

TEST(AssetDatabase, FindByGuidLoadsTheFileThatHoldsIt) {
    ContentFolder content;
    WriteSettings(content);
    AssetDatabase& db = content.Assets();
    // Nothing loaded yet: the GUID index points at the file holding the sub-asset.
    auto* sfx = db.Find<TestMember>(*Guid::Parse(kSfxGuid));
    ASSERT_NE(sfx, nullptr);
    EXPECT_FLOAT_EQ(sfx->value, 0.25f);
    EXPECT_NE(db.Loaded("settings/Audio.json"), nullptr);

    // Capturing starts here so that the log holds just what the mistyped lookup reports. The GUID
    // is known and its asset is loaded, yet asking for the wrong type gives null and an error.
    const LogCapture log(LogLevel::Error);
    EXPECT_EQ(db.Find<TestSettings>(*Guid::Parse(kSfxGuid)), nullptr);  // wrong type
    EXPECT_TRUE(log.Has("is a TestMember, not a TestSettings")) << log.All();
}

TEST(AssetDatabase, OnLoadedRunsOnceFieldsAndReferencesAreInPlaceSubAssetsFirst) {
    ContentFolder content;
    WriteSettings(content);
    // sLast is static and may still hold an asset from an earlier test, so it is cleared before
    // the loads that should set it.
    TestSettings::sLast = nullptr;
    // The count is of files: the folder holds two, although with the two members they define four
    // assets.
    EXPECT_EQ(content.Assets().Preload("settings"), 2u);
    auto* audio = content.Assets().Load<TestSettings>("settings/Audio.json");
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->volumeAtLoad, 8);
    EXPECT_EQ(audio->favouriteAtLoad, audio->members[0].get());
    EXPECT_GT(audio->loadedAt, audio->members[0]->loadedAt);
    EXPECT_GT(audio->loadedAt, audio->members[1]->loadedAt);
    // Audio loads Video through its reference, so Video is complete first and Audio, finishing
    // last, is the registered instance.
    auto* video = content.Assets().Load<TestSettings>("settings/Video.json");
    ASSERT_NE(video, nullptr);
    EXPECT_LT(video->loadedAt, audio->loadedAt);
    EXPECT_EQ(TestSettings::sLast, audio);
}

struct BadDocument {
    // Shown in test output, and also a switch: the test compares it with "missing file" to load a
    // path that was never written. Renaming that case would make it load its "{}" document
    // instead.
    const char* name;
    const char* file;      // written to "bad/Doc.json"
    const char* expected;  // a substring of one logged error
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadDocument. Without it a failing case would be printed as raw bytes.
void PrintTo(const BadDocument& d, std::ostream* os) { *os << d.name; }

class AssetErrors : public ::testing::TestWithParam<BadDocument> {};

TEST_P(AssetErrors, AreLoggedWithFileAndField) {
    const BadDocument& d = GetParam();
    ContentFolder content;
    content.Write("bad/Doc.json", d.file);
    // Serves twice: as the wrongly typed target of one case's reference, and as proof that the
    // database still loads other files after an error. Its volume is 3, not 7, so it cannot pass
    // for Doc.json in the check below.
    content.Write("bad/Fine.json", R"({"type": "TestSettings", "volume": 3})");
    const LogCapture log(LogLevel::Error);
    // One side is made a std::string so that the text is compared, not two pointers.
    Asset* loaded = content.Assets().LoadAsset(d.name == std::string("missing file") ? "bad/Nope.json" : "bad/Doc.json");
    EXPECT_TRUE(log.Has(d.expected)) << log.All();
    // Whatever was fine still loaded; broken documents give no asset.
    if (auto* settings = dynamic_cast<TestSettings*>(loaded)) {
        // Reached just when the document still produced a TestSettings; a null result passes too,
        // as the logged error is what each case must show.
        EXPECT_EQ(settings->volume, 7);
    }
    EXPECT_NE(content.Assets().Load<TestSettings>("bad/Fine.json"), nullptr);
}

// A new case whose document may load despite its error needs "volume": 7, because the test checks
// that value on whatever TestSettings comes back.
INSTANTIATE_TEST_SUITE_P(
    Table, AssetErrors,
    ::testing::Values(
        BadDocument{"unknown type", R"({"type": "NoSuchType", "volume": 7})",
                    R"(content/bad/Doc.json: type: unknown type "NoSuchType")"},
        BadDocument{"not an asset type", R"({"type": "GameObject"})",
                    "content/bad/Doc.json: type: GameObject is not an asset type"},
        BadDocument{"no type", R"({"volume": 7})", R"(content/bad/Doc.json: an asset file needs a "type")"},
        BadDocument{"unknown field", R"({"type": "TestSettings", "volume": 7, "volum": 8})",
                    "content/bad/Doc.json: volum: unknown field of TestSettings"},
        BadDocument{"wrong kind", R"({"type": "TestSettings", "volume": 7, "members": [{"type": "TestMember", "value": "loud"}]})",
                    R"(content/bad/Doc.json: members[0].value: expected a number, got "loud")"},
        BadDocument{"missing file", R"({})", R"(file "bad/Nope.json" not found in the content folder)"},
        BadDocument{"missing reference by path", R"({"type": "TestSettings", "volume": 7, "other": "bad/Gone.json"})",
                    R"(content/bad/Doc.json: other: missing reference: file "bad/Gone.json" not found)"},
        BadDocument{"missing reference by guid",
                    R"({"type": "TestSettings", "volume": 7, "favourite": {"guid": "99999999-9999-4999-8999-999999999999"}})",
                    "content/bad/Doc.json: favourite: missing reference: no asset with GUID 99999999-9999-4999-8999-999999999999"},
        BadDocument{"reference of the wrong type", R"({"type": "TestSettings", "volume": 7, "favourite": "bad/Fine.json"})",
                    "content/bad/Doc.json: favourite: expected a reference to TestMember, got TestSettings"},
        BadDocument{"reference leaving the content folder", R"({"type": "TestSettings", "volume": 7, "other": "../../etc/passwd"})",
                    R"(other: missing reference: "../../etc/passwd" is not a path inside the content folder)"},
        BadDocument{"malformed JSON", R"({"type": "TestSettings", "volume": 7,)",
                    "content/bad/Doc.json: malformed JSON: parse error at line 1"},
        BadDocument{"duplicate GUID",
                    R"({"type": "TestSettings", "volume": 7, "guid": "55555555-5555-4555-8555-555555555555",
                        "members": [{"type": "TestMember", "guid": "55555555-5555-4555-8555-555555555555"}]})",
                    "GUID 55555555-5555-4555-8555-555555555555 is already used by content/bad/Doc.json"}));

TEST(AssetDatabase, PathsNeverLeaveTheContentFolder) {
    // The "." is dropped and ".." cancels "b", which leaves "a/c.json".
    EXPECT_EQ(AssetDatabase::NormalizePath("a/./b/../c.json"), "a/c.json");
    // An empty result means refusal. In "a/../../x.json" the first ".." cancels "a" and the second
    // would climb above the root; "." names no file at all.
    for (const char* bad : {"", "/etc/passwd", "../x.json", "a/../../x.json", "."})
        EXPECT_EQ(AssetDatabase::NormalizePath(bad), "") << bad;
}

// Built on EngineTest because the copies belong to the engine, which the test also uses to destroy
// one.
class AssetClone : public EngineTest {};

TEST_F(AssetClone, CopiesFieldsAndSubAssetsAndRepointsInternalReferences) {
    ContentFolder content;
    WriteSettings(content);
    auto* audio = content.Assets().Load<TestSettings>("settings/Audio.json");
    ASSERT_NE(audio, nullptr);
    // Read after the original has loaded, so any later rise could come only from the copy's
    // members.
    const int loadsBefore = TestMember::sLoadSequence;

    TestSettings& copy = Instantiate(*audio);
    ASSERT_NE(&copy, audio);
    EXPECT_EQ(copy.volume, 8);
    // Copy and original share a GUID, so a GUID alone cannot tell them apart; a lookup in the
    // database keeps giving the original, as checked further down.
    EXPECT_EQ(copy.GetGuid(), audio->GetGuid());
    ASSERT_EQ(copy.members.size(), 2u);
    // Members are copies with the same GUIDs; references among them follow the copies.
    EXPECT_NE(copy.members[0].get(), audio->members[0].get());
    EXPECT_EQ(copy.members[0]->GetGuid(), audio->members[0]->GetGuid());
    EXPECT_EQ(copy.members[0]->GetName(), "music");
    EXPECT_EQ(copy.favourite.Get(), copy.members[0].get());
    EXPECT_EQ(copy.members[0]->next.Get(), copy.members[1].get());
    // References outside keep their targets.
    EXPECT_EQ(copy.other.Get(), audio->other.Get());
    // The copy is not registered and does not announce itself.
    EXPECT_EQ(content.Assets().Find<TestSettings>(audio->GetGuid()), audio);
    EXPECT_EQ(TestMember::sLoadSequence, loadsBefore);

    // A copy of the copy follows its own members as well.
    TestSettings& second = Instantiate(copy);
    // Repointing must work from the object being copied. Resolving these references by GUID
    // through the database would lead back to the members of the first original.
    EXPECT_EQ(second.favourite.Get(), second.members[0].get());
    EXPECT_EQ(second.members[0]->next.Get(), second.members[1].get());
    EXPECT_EQ(second.other.Get(), audio->other.Get());

    // Changing the copy leaves the original alone; the engine owns the copy.
    copy.members[0]->value = 9.0f;
    EXPECT_FLOAT_EQ(audio->members[0]->value, 0.5f);
    // Taken before the destroy, because a Ref can report that its object is gone while the plain
    // reference cannot.
    const Ref<TestSettings> ref(&copy);
    engine->Destroy(copy);
    engine->FlushDestroyed();
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace tether::test
