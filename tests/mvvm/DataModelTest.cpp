/*
 * Tests the data model from single values up to whole-model operations. Property fields refer to
 * members that a model owns; writes go through the field to the member, which notifies listeners
 * only on a real change. Cloning copies members under the same GUIDs, and binding uses those GUIDs
 * to move fields from one model to another. The same GUIDs key the saved state, the facade's field
 * lookup and the structural hash, so the shared fixture gives its main members fixed ones.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "mvvm/DataModel.h"
#include "mvvm/DataModelInterface.h"
#include "mvvm/LocalProperty.h"
#include "mvvm/MVVMExt.h"
#include "mvvm/MVVMHashUtility.h"
#include "mvvm/Property.h"
#include "mvvm/PropertyMembers.h"
#include "mvvm/ValueProvider.h"
#include "tests/support/LogCapture.h"

namespace tether {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Fixed values, so that state entries, JSON text and error messages can be compared literally.
constexpr const char* kScoreGuid = "c6d935ea-c436-42ef-a16c-a954a79bc7ea";
constexpr const char* kNameGuid = "7f1c2a10-95b3-4d1e-8a0f-3b6e2d4c5a71";
constexpr const char* kRatioGuid = "0b5e8c3d-2f41-4a6b-9c7d-1e2f3a4b5c6d";

// A model with a saved int, a saved text, an unsaved float and an engine-object member.
struct Fixture {
    DataModel model;
    IntProperty& score;
    StringProperty& name;
    FloatProperty& ratio;
    ObjectProperty& object;

    // The references are initialised from model, which must therefore be declared first. The order
    // of AddMember calls is also the order of MemberAt and of the saved state: score is index 0,
    // object index 3.
    Fixture()
        : score(model.AddMember<IntProperty>(kScoreGuid, "Score")),
          name(model.AddMember<StringProperty>(kNameGuid, "Name")),
          ratio(model.AddMember<FloatProperty>(kRatioGuid, "Ratio")),
          object(model.AddMember<ObjectProperty>({}, "Object")) {
        model.SetName("Progress");
        score.SetSaveStateFlag(true);
        // Setting a default does not touch the current value: score still reads 0 and name is
        // still empty until a state or default restore.
        score.SetDefaultValue(10);
        name.SetSaveStateFlag(true);
        name.SetDefaultValue("player");
        object.SetSaveStateFlag(true);  // never saved: engine objects have no state
    }
};

// Records the callbacks of one property as text, in order.
template <typename P>
std::vector<std::string>& Record(P& property, std::vector<std::string>& log) {
    // Holds the log by reference, so the log must exist for as long as the property can raise
    // callbacks.
    property.VoidValueChanged().Subscribe([&log] { log.push_back("void"); });
    // Generic parameters let one recorder serve each value type; PrintToString turns 0 and 7 into
    // "change 0->7".
    property.ValueChanged().Subscribe([&log](const auto& o, const auto& n) {
        log.push_back("change " + ::testing::PrintToString(o) + "->" + ::testing::PrintToString(n));
    });
    return log;
}

TEST(PropertyNotification, EqualSetIsSilentAndChangeNotifiesVoidThenOldNew) {
    Fixture f;
    Property<int> score(&f.score);
    std::vector<std::string> log;
    Record(score, log);

    score = 0;  // the initial value
    EXPECT_TRUE(log.empty());
    score = 7;
    EXPECT_THAT(log, ElementsAre("void", "change 0->7"));
    EXPECT_EQ(static_cast<int>(score), 7);
    EXPECT_EQ(f.score.Value(), 7);

    log.clear();
    // Stores 9 without raising anything. InvokeUpdate then raises the usual pair by hand, and as
    // nothing changes at that point, old and new are both 9.
    score.SetValueWithoutNotify(9);
    EXPECT_TRUE(log.empty());
    score.InvokeUpdate();
    EXPECT_THAT(log, ElementsAre("void", "change 9->9"));
}

TEST(PropertyNotification, NaNEqualsNaNAndLocalPropertyFollowsTheSameRule) {
    LocalProperty<float> value(std::nanf(""));
    std::vector<std::string> log;
    Record(value, log);
    // NaN compares unequal to itself under the usual floating-point rules, so a plain comparison
    // would notify on each such write. The expected silence needs an equality that treats two NaNs
    // as the same.
    value = std::nanf("");
    EXPECT_TRUE(log.empty());
    value = 1.5f;
    EXPECT_THAT(log, ElementsAre("void", "change nan->1.5"));

    int calls = 0;
    // The listener is passed to the constructor here. It counts only changes to "a", and the
    // second assignment is equal, so the count stops at 1.
    LocalProperty<std::string> text([&](const std::string&, const std::string& n) { calls += n == "a"; });
    text = "a";
    text = "a";
    EXPECT_EQ(calls, 1);
}

TEST(PropertyNotification, NestedSetFromACallbackRunsANestedNotification) {
    Fixture f;
    Property<int> score(&f.score);
    std::vector<std::string> log;
    score.ValueChanged().Subscribe([&](int o, int n) {
        log.push_back("first " + std::to_string(o) + "->" + std::to_string(n));
        // The guard on 1 ends the recursion: the nested set to 2 calls this listener again, but
        // does not set again.
        if (n == 1) score = 2;
    });
    score.ValueChanged().Subscribe(
        [&](int o, int n) { log.push_back("second " + std::to_string(o) + "->" + std::to_string(n)); });
    score = 1;
    // The set to 1 reaches the first listener, which sets 2 at once. Both listeners hear 1->2
    // before the outer round goes on, so the second one hears 0->1 last, when the value is already
    // 2. Each round passes on its own pair instead of reading the value afresh.
    EXPECT_THAT(log, ElementsAre("first 0->1", "first 1->2", "second 1->2", "second 0->1"));
}

// A void listener that sets the value again runs a nested set before the (old, new) listeners
// of the outer one: each set still reports its own pair.
template <typename P>
std::vector<std::string> SetFiveWhileAVoidListenerTurnsFiveIntoHundred(P& property) {
    std::vector<std::string> log;
    property.VoidValueChanged().Subscribe([&] {
        // Only 5 triggers the nested set, so the void callback raised for 100 passes through
        // without another write.
        if (property.Value() == 5) property.SetValue(100);
    });
    property.ValueChanged().Subscribe(
        [&](int o, int n) { log.push_back(std::to_string(o) + "->" + std::to_string(n)); });
    property.SetValue(5);
    // The outer set must not store its 5 again after the callbacks, or the nested 100 would be
    // lost.
    EXPECT_EQ(property.Value(), 100);
    return log;
}

TEST(PropertyNotification, ASetFromAVoidListenerLeavesTheOuterPairAlone) {
    Fixture f;
    // The nested set finishes completely inside the outer void callback, so its pair is logged
    // first; the outer pair still ends in 5 although the value is 100.
    EXPECT_THAT(SetFiveWhileAVoidListenerTurnsFiveIntoHundred(f.score), ElementsAre("5->100", "0->5"));
    // The standalone property must keep the same order as a model member.
    LocalProperty<int> local;
    EXPECT_THAT(SetFiveWhileAVoidListenerTurnsFiveIntoHundred(local), ElementsAre("5->100", "0->5"));
}

TEST(PropertyReference, UnboundFieldRaisesAndWrongTypeIsClearedByTheValidator) {
    Property<int> unbound;
    EXPECT_FALSE(unbound.HasReference());
    // The cast to void discards the result, since only the exception matters.
    EXPECT_THROW((void)unbound.Value(), UnboundReferenceException);
    EXPECT_THROW(unbound.VoidValueChanged(), UnboundReferenceException);

    Fixture f;
    const test::LogCapture logs(LogLevel::Error);
    Property<float> wrong(&f.score);  // a float field authored against an int member
    EXPECT_TRUE(wrong.HasReference());
    // HasReference is still true before this call; the type check happens here, logs both type
    // names and clears the field.
    wrong.OnAfterDeserialize();
    EXPECT_FALSE(wrong.HasReference());
    EXPECT_THAT(logs.Messages(), ElementsAre("DataModelFieldValidator: invalid type reference, actual type was int, "
                                             "and target type is float"));

    Property<int> right(&f.score);
    right.OnAfterDeserialize();
    EXPECT_TRUE(right.HasReference());

    // With no type argument the field accepts a member of any type. The check moves to run time: a
    // string fits the text member, while the int 3 raises.
    Property<> any(&f.name);
    any.SetObjectValue(std::string("x"));
    EXPECT_EQ(f.name.Value(), "x");
    EXPECT_THROW(any.SetObjectValue(3), DataModelException);
}

TEST(PropertyReference, ReadsAsEmptyOnceItsModelIsGone) {
    Property<int> score;
    {
        // The inner scope destroys the model while the field outlives it. The field must notice
        // this itself, for nobody resets it.
        Fixture f;
        score.SetReference(&f.score);
        EXPECT_TRUE(score.HasReference());
    }
    EXPECT_FALSE(score.HasReference());
    EXPECT_THROW(score = 1, UnboundReferenceException);

    Fixture f;
    Property<std::string> name(&f.name);
    // Removing one member has the same effect on fields that point at it as destroying the whole
    // model, and the lookup no longer finds its GUID.
    ASSERT_TRUE(f.model.RemoveMember(f.name));
    EXPECT_FALSE(name.HasReference());
    DataModelMember* found = nullptr;
    EXPECT_FALSE(f.model.TryGetMember(kNameGuid, found));
    EXPECT_EQ(f.model.MemberCount(), 3u);
}

TEST(CloneAndBind, CloneKeepsGuidsAndValuesAndBindRepointsByGuid) {
    Fixture f;
    // 42 differs from both the initial 0 and the default 10, so finding it in the clone proves
    // that the current value was copied.
    f.score.SetValueWithoutNotify(42);
    Property<int> score(&f.score);
    Property<std::string> name(&f.name);
    int definitionCalls = 0;
    f.score.VoidValueChanged().Subscribe([&] { ++definitionCalls; });

    // These handles refer to the two fields, not to the members, so binding changes where score
    // and name point.
    DataModel::DefualtReference scoreRef(score), nameRef(name);
    auto clone = f.model.CloneAndBind({&scoreRef, &nameRef});

    ASSERT_EQ(clone->MemberCount(), f.model.MemberCount());
    // Index by index the clone has the same GUIDs but distinct member objects, each owned by the
    // clone.
    for (std::size_t i = 0; i < clone->MemberCount(); ++i) {
        EXPECT_EQ(clone->MemberAt(i)->GUID(), f.model.MemberAt(i)->GUID());
        EXPECT_NE(clone->MemberAt(i), f.model.MemberAt(i));
        EXPECT_EQ(clone->MemberAt(i)->Model(), clone.get());
    }
    EXPECT_EQ(clone->GUID(), f.model.GUID());
    EXPECT_TRUE(clone->Cloned());
    EXPECT_EQ(score.GetReference()->Model(), clone.get());
    EXPECT_EQ(score.Value(), 42);

    score = 5;  // writes the clone; the definition keeps its value and hears nothing
    EXPECT_EQ(f.score.Value(), 42);
    EXPECT_EQ(definitionCalls, 0);
}

TEST(CloneAndBind, BindErrors) {
    Fixture f;
    DataModel other;
    other.SetName("Other");
    Property<int> score(&f.score);
    DataModel::DefualtReference scoreRef(score);
    try {
        // Other has no members, so the lookup by GUID fails. The field is repointed only after a
        // successful lookup, which the check below relies on.
        other.Bind({&scoreRef});
        FAIL() << "expected a raise";
    } catch (const DataModelException& e) {
        EXPECT_STREQ(e.what(), (std::string("Member with guid ") + kScoreGuid + " not presented in Other (DataModel)").c_str());
    }
    EXPECT_EQ(score.GetReference(), &f.score);  // left pointing where it was

    // The inner catch checks the text and throws again, so that EXPECT_THROW can still check the
    // type.
    EXPECT_THROW(
        {
            try {
                f.model.Bind({nullptr});
            } catch (const DataModelException& e) {
                EXPECT_STREQ(e.what(), "Member refernece can't be null");
                throw;
            }
        },
        DataModelException);

    Property<int> empty;
    // The handle exists but its field is unbound, so there is no GUID to look up. This case has
    // its own message, separate from the one for a null handle.
    DataModel::DefualtReference emptyRef(empty);
    try {
        f.model.Bind({&emptyRef});
        FAIL();
    } catch (const DataModelException& e) {
        EXPECT_STREQ(e.what(), "Member reference can't be null");
    }

    // A handle that stands for an invalid reference raises when it is bound, whatever the model
    // contains.
    DataModel::InvalidReference invalid;
    try {
        f.model.Bind({&invalid});
        FAIL();
    } catch (const DataModelException& e) {
        EXPECT_STREQ(e.what(), "Invalid data model member reference exception");
    }
}

TEST(CloneAndBind, ValueProviderBindsOnlyInPropertyMode) {
    Fixture f;
    ValueProvider<int> literal(3);
    ValueProvider<int> linked{Property<int>(&f.score)};
    auto clone = f.model.Clone();
    DataModel::ValueProviderReference literalRef(literal), linkedRef(linked);
    // Both providers are passed in the same way. The one holding a literal has no member to
    // repoint and is passed over without an error, so callers need not sort them first.
    clone->Bind({&literalRef, &linkedRef});
    EXPECT_EQ(linked.TypedProperty().GetReference()->Model(), clone.get());
    EXPECT_EQ(literal.Value(), 3);
    literal.SetValue(4);
    EXPECT_EQ(literal.Value(), 4);
    // A literal can be read and written, but it has no listeners, so asking for its events or for
    // an update raises.
    EXPECT_THROW(literal.ValueChanged(), NotSupportedException);
    EXPECT_THROW(literal.InvokeUpdate(), NotSupportedException);

    int calls = 0;
    linked.VoidValueChanged().Subscribe([&] { ++calls; });
    // The linked provider forwards the write to the clone's member, whose listeners were
    // subscribed after the bind.
    linked.SetValue(8);
    EXPECT_EQ(calls, 1);
}

TEST(ClonedFrom, FollowsTheChainThroughTwoGenerations) {
    Fixture f;
    auto child = f.model.Clone();
    auto grandchild = child->Clone();
    DataModel unrelated;
    // The relation includes the model itself and passes through intermediate clones, but runs one
    // way only: the definition is not cloned from its child.
    EXPECT_TRUE(grandchild->ClonedFrom(*grandchild));
    EXPECT_TRUE(grandchild->ClonedFrom(*child));
    EXPECT_TRUE(grandchild->ClonedFrom(f.model));
    EXPECT_FALSE(grandchild->ClonedFrom(unrelated));
    EXPECT_FALSE(f.model.ClonedFrom(*child));
}

TEST(Lookup, DuplicateGuidsLogOnceAndTheFirstMemberWins) {
    Fixture f;
    auto& duplicate = f.model.AddMember<IntProperty>(kScoreGuid, "ScoreCopy");
    duplicate.SetSaveStateFlag(true);
    duplicate.SetValueWithoutNotify(99);
    f.score.SetValueWithoutNotify(1);
    // Adds an empty slot, so the lookup, GetState and SetState below also have to get past a
    // missing member.
    f.model.AddMissingMember();

    test::LogCapture logs(LogLevel::Error);
    DataModelMember* found = nullptr;
    // The first lookup builds the table and reports the duplicate; the member added earlier keeps
    // the GUID.
    ASSERT_TRUE(f.model.TryGetMember(kScoreGuid, found));
    EXPECT_EQ(found, &f.score);
    ASSERT_TRUE(f.model.TryGetMember(kNameGuid, found));  // the table is not rebuilt
    EXPECT_THAT(logs.Messages(),
                ElementsAre(std::string("Multiple members with guid ") + kScoreGuid + " in model Progress (DataModel)"));

    // Cleared so that the message from saving is seen apart from the one logged by the lookup.
    logs.Clear();
    const auto state = f.model.GetState();
    EXPECT_THAT(logs.Messages(), ElementsAre(std::string("Duplicate guid for member ScoreCopy (IntProperty) with guid ") +
                                             kScoreGuid + ". Its state won't be serialized"));
    // Six slots give two entries: the duplicate, the float without a save flag, the object member
    // and the missing slot are left out.
    ASSERT_EQ(state.size(), 2u);
    EXPECT_EQ(state[0], (MemberSave{kScoreGuid, 1}));
    EXPECT_EQ(state[1], (MemberSave{kNameGuid, ""}));

    const std::vector<MemberSave> save{{kScoreGuid, 5}};
    f.model.SetState(save);  // both members of the GUID take its one entry
    EXPECT_EQ(f.score.Value(), 5);
    EXPECT_EQ(duplicate.Value(), 5);

    // A failed lookup also resets the output, which until now held the member found before.
    EXPECT_FALSE(f.model.TryGetMember("nope", found));
    EXPECT_EQ(found, nullptr);
}

TEST(State, GetStateHoldsSaveableMembersInOrderAndRoundTripsAsJSON) {
    Fixture f;
    f.score.SetValueWithoutNotify(3);
    f.name.SetValueWithoutNotify("ada");
    f.ratio.SetValueWithoutNotify(0.5f);
    // The flag was set on this member, but its type has no state to save, so SaveState still
    // answers false.
    EXPECT_FALSE(f.object.SaveState());
    EXPECT_EQ(f.model.GetState(), (std::vector<MemberSave>{{kScoreGuid, 3}, {kNameGuid, "ada"}}));
    EXPECT_EQ(f.model.SerializeAsJSON(false),
              std::string(R"([{"data":3,"guid":")") + kScoreGuid + R"("},{"data":"ada","guid":")" + kNameGuid + R"("}])");
    // The indented form puts each entry on its own line, four spaces in.
    EXPECT_NE(f.model.SerializeAsJSON(true).find("\n    {"), std::string::npos);

    std::vector<MemberSave> reused;
    f.model.GetState(reused);
    f.score.SetValueWithoutNotify(4);
    // The vector is refilled, not appended to: its first entry now holds 4 instead of the 3 from
    // the first call.
    f.model.GetState(reused);
    EXPECT_EQ(reused[0].data, 4);
}

TEST(State, EmptyStateRestoresDefaultsAndNotifiesOnlyChangedMembers) {
    Fixture f;
    f.score.SetValueWithoutNotify(5);
    f.name.SetValueWithoutNotify("player");  // already its default
    f.ratio.SetValueWithoutNotify(0.25f);    // not saved: keeps its value
    std::vector<std::string> scoreLog, nameLog;
    Record(f.score, scoreLog);
    Record(f.name, nameLog);

    // A flagged member without an entry goes back to its default. Score moves from 5 to 10 and
    // notifies, name already equals "player" and stays silent, and ratio is not flagged and is
    // left alone.
    f.model.SetState({});
    EXPECT_EQ(f.score.Value(), 10);
    EXPECT_EQ(f.ratio.Value(), 0.25f);
    EXPECT_THAT(scoreLog, ElementsAre("void", "change 5->10"));
    EXPECT_TRUE(nameLog.empty());
}

TEST(State, SetStateWritesEntriesIgnoresUnknownGuidsAndRejectsWrongKinds) {
    Fixture f;
    // The first entry matches no member and is skipped without an error, so a save can outlive a
    // member that was removed.
    const std::vector<MemberSave> save{{"gone-member", 1}, {kNameGuid, "bob"}};
    f.model.SetState(save);
    EXPECT_EQ(f.name.Value(), "bob");
    EXPECT_EQ(f.score.Value(), 10);  // no entry: default

    // Entries are matched by GUID, not by position, so their order does not matter.
    const std::vector<MemberSave> reversed{{kNameGuid, "cy"}, {kScoreGuid, 4}};
    f.model.SetState(reversed);
    EXPECT_EQ(f.score.Value(), 4);
    EXPECT_EQ(f.name.Value(), "cy");

    const std::vector<MemberSave> twice{{kScoreGuid, 1}, {kScoreGuid, 2}, {kNameGuid, "di"}};
    f.model.SetState(twice);  // the first entry of a GUID counts
    EXPECT_EQ(f.score.Value(), 1);
    EXPECT_EQ(f.name.Value(), "di");

    const std::vector<MemberSave> wrong{{kScoreGuid, "ten"}};
    // An entry of the wrong kind raises; it is not replaced by the default.
    EXPECT_THROW(f.model.SetState(wrong), DataModelException);
}

TEST(State, SavedDataOfAnotherTypeIsRefusedAndChangesNothing) {
    Fixture f;
    auto& precise = f.model.AddMember<DoubleProperty>({}, "Precise");
    f.score.SetValue(3);
    f.ratio.SetValue(0.5f);
    precise.SetValue(0.25);
    f.name.SetValue("ada");
    // Holds the members through their common interface, so that ints, floats, doubles and texts
    // fit into one table.
    struct Case {
        IDataModelMember& member;
        MemberState data;
    } cases[] = {
        {f.score, "ten"}, {f.score, 1ll << 40}, {f.score, 2.5}, {f.score, nullptr},
        {f.ratio, "0.5"}, {f.ratio, nullptr},   {precise, nullptr}, {precise, true},
        {f.name, 3},      {f.name, nullptr},
    };
    // For the int member, 1ll << 40 is too large for 32 bits and 2.5 is not whole, so being a
    // number is not enough. A bool is not taken for a double, nor an int for a text. The dumped
    // data names the failing row.
    for (auto& c : cases) EXPECT_THROW(c.member.SetState(c.data), DataModelException) << c.data.dump();
    // Refusal must come before any write, so the values set at the start are still there after ten
    // failed attempts.
    EXPECT_EQ(f.score.Value(), 3);
    EXPECT_EQ(f.ratio.Value(), 0.5f);
    EXPECT_EQ(precise.Value(), 0.25);
    EXPECT_EQ(f.name.Value(), "ada");

    // A NaN is a number, and its state reads back as one.
    f.ratio.SetValue(std::nanf(""));
    f.ratio.SetState(f.ratio.State());
    EXPECT_TRUE(std::isnan(f.ratio.Value()));
}

class ProgressFacade : public DataModelInterface {
public:
    // Called from this constructor's body, when the fields exist and the CacheMembers override is
    // in effect. From a base constructor a virtual call would not reach the override.
    explicit ProgressFacade(DataModel* model) { Init(model); }
    Property<int> Score;
    Property<std::string> Name;
    Property<int> Missing;
    std::string GetSourceGUID() const override { return "00112233445566778899aabbccddeeff"; }
    void CacheMembers() override {
        CacheMember(Score, kScoreGuid);
        CacheMember(Name, kNameGuid);
        // No member of the fixture has this GUID, which provokes the logged failure.
        CacheMember(Missing, "0000dead-0000-4000-8000-000000000000");
    }
};

TEST(Facade, CachesMembersByGuidAndLogsTheMissingOne) {
    Fixture f;
    const test::LogCapture logs(LogLevel::Error);
    // The log capture above has to exist first, because the missing member is reported during
    // construction.
    ProgressFacade facade(&f.model);
    EXPECT_EQ(facade.Score.GetReference(), &f.score);
    EXPECT_EQ(facade.Name.GetReference(), &f.name);
    EXPECT_FALSE(facade.Missing.HasReference());
    EXPECT_THAT(logs.Messages(), ElementsAre("<b>DataModelInterface</b>: Can't restore reference to member with guid "
                                             "0000dead-0000-4000-8000-000000000000 (tether::Property<int>)"));

    auto clone = f.model.Clone();
    // Switching the model looks the members up again by GUID, so the same fields now refer to the
    // clone.
    facade.SetModel(clone.get());
    EXPECT_EQ(facade.Score.GetReference()->Model(), clone.get());
}

TEST(Extensions, TryGetCloneChecksTheMemberKind) {
    Fixture f;
    auto clone = f.model.Clone();
    IntProperty* asInt = nullptr;
    EXPECT_TRUE(MVVMExtensions::TryGetClone(&f.score, *clone, asInt));
    EXPECT_EQ(asInt->Model(), clone.get());
    StringProperty* asString = nullptr;
    // The GUID is found in the clone, but the member there is an int property, so the typed lookup
    // fails.
    EXPECT_FALSE(MVVMExtensions::TryGetClone(&f.score, *clone, asString));
    EXPECT_TRUE(clone->ContainsMembersWithGUIDs(std::vector<const DataModelMember*>{&f.score, &f.name}));
}

TEST(Hash, StableOverGuidsAndNamesAndLogsMissingEntries) {
    Fixture a;
    auto b = a.model.Clone();
    // A clone keeps GUIDs and names, so it hashes the same although its members are different
    // objects.
    EXPECT_EQ(MVVMHashUtility::ScriptGenerationSensitiveHash(a.model),
              MVVMHashUtility::ScriptGenerationSensitiveHash(*b));
    EXPECT_EQ(MVVMHashUtility::ScriptGenerationSensitiveHash(a.model).ToString().size(), 32u);
    const auto before = MVVMHashUtility::ScriptGenerationSensitiveHash(*b);
    // Renaming a single member is enough to change the hash.
    b->MemberAt(0)->SetName("Renamed");
    EXPECT_NE(MVVMHashUtility::ScriptGenerationSensitiveHash(*b), before);

    const test::LogCapture logs(LogLevel::Error);
    // The slot lands at index 4, after the four fixture members. Hashing logs it and carries on
    // without raising.
    a.model.AddMissingMember();
    MVVMHashUtility::ScriptGenerationSensitiveHash(a.model);
    EXPECT_THAT(logs.Messages(), ElementsAre("Member on index 4 is missing in model Progress (DataModel)"));
}

TEST(Guid, NewGuidsAreLowercaseVersionFourAndDistinct) {
    const std::string a = DataModelGuid::NewGuid(), b = DataModelGuid::NewGuid();
    EXPECT_NE(a, b);
    // 32 hex digits and four hyphens make 36 characters; the digit at position 14, right after the
    // second hyphen, gives the version.
    ASSERT_EQ(a.size(), 36u);
    EXPECT_EQ(a[8], '-');
    EXPECT_EQ(a[14], '4');
    for (char c : a) EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    DataModelGuid field;
    EXPECT_EQ(field.Value(), field._guid);
    // A user-defined id takes precedence over the stored GUID, which Value returned until now.
    field.SetUserDefinedId("progress");
    EXPECT_EQ(field.Value(), "progress");
}

}  // namespace
}  // namespace tether
