/*
 * Turns JSON into live, bound objects and checks the result: first a model from the main asset
 * database, then small files written into a test content folder. Loading a file resolves GUIDs and
 * asset paths, Instantiate builds a template's objects, and a binder gives each copy its own clone
 * of the model and moves bindings over to it. Types registered at the top can be named in that
 * JSON by type and field name. Bad references are reported and left empty, and an exception
 * follows only when such a field is used.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/reflect/Serializer.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "mvvm/BindingUtil.h"
#include "mvvm/CollectionMembers.h"
#include "mvvm/CollectionProperty.h"
#include "mvvm/DataModel.h"
#include "mvvm/DataModelApplicator.h"
#include "mvvm/DataModelInterface.h"
#include "mvvm/Event.h"
#include "mvvm/EventMembers.h"
#include "mvvm/EventsHub.h"
#include "mvvm/ModelConstraintAttribute.h"
#include "mvvm/PropertyMembers.h"
#include "mvvm/TextApplicator.h"
#include "mvvm/UIControls.h"
#include "mvvm/ValueProvider.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether {

// A text label for authored UI.
class TestLabel : public Component, public ITextLabel {
    TETHER_TYPE(TestLabel, Component)
public:
    const std::string& GetText() const override { return text; }
    void SetText(const std::string& t) override { text = t; }
    std::string text;
};
// The registered name is the JSON key: the template's "Coins: {c}" lands in this field, where the
// TextApplicator on the same object finds its wildcard.
TETHER_REGISTER(TestLabel) { type.Field("text", &TestLabel::text); }

// A bindable whose references are found through their "BindMember" tag.
class TaggedView : public DataModelApplicator {
    TETHER_TYPE(TaggedView, DataModelApplicator)
public:
    // Makes the binder look for tagged fields by reflection.
    bool UseReflectionsBinding() const override { return true; }
    void BeforeModelBinded() override {}
    // Empty because the tags already lead to the references; coins, events and scale still end up
    // on the clone.
    DataModel::MemberReferences GetUsedMembers() override { return {}; }
    // Counts completed bindings, so a test can tell that a copy was bound exactly once.
    void AfterModelBinded() override { ++bindings; }

    // Names the model for ModelConstraintAttribute and takes no part in the binding.
    Ref<DataModel> source;
    Property<int> coins;
    std::vector<Event<>> events;
    ValueProvider<float> scale;
    // The template points this float field at an int member, so the validator clears it on load.
    Property<float> wrongType;
    int untaggedInt = 0;
    Property<int> untagged;
    int bindings = 0;
};
TETHER_REGISTER(TaggedView) {
    type.Field("source", &TaggedView::source);
    type.Field("coins", &TaggedView::coins, {BindingUtil::kBindMemberTag});
    type.Field("events", &TaggedView::events, {BindingUtil::kBindMemberTag});
    type.Field("scale", &TaggedView::scale, {BindingUtil::kBindMemberTag});
    type.Field("wrongType", &TaggedView::wrongType);
    // Carries the tag although an int holds no member reference, so binding has to get past such a
    // field.
    type.Field("untaggedInt", &TaggedView::untaggedInt, {BindingUtil::kBindMemberTag});
    // Has no tag, so after binding it still points at the loaded model while its tagged neighbours
    // point at the clone.
    type.Field("untagged", &TaggedView::untagged);
}

// Counts the authored responses of an events hub.
struct HubCounter {
    // Static because the registered operation has no instance to count on. The count outlives a
    // test, so a test must reset it before use.
    static inline int calls = 0;
    TETHER_VALUE_TYPE(HubCounter)
};
TETHER_REGISTER(HubCounter) {
    type.StaticMethod("Count", [] { ++HubCounter::calls; });
}

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The facade the level-progression manager uses, over the shipped model.
class SceneManagerModelInterface : public DataModelInterface {
public:
    // Init is called from this constructor and not from the base one, where the virtual
    // CacheMembers would not yet reach the override below and the fields would not yet exist.
    explicit SceneManagerModelInterface(DataModel* model) { Init(model); }
    Property<std::string> NextSceneGUID;
    Property<int> CompletedLevelsCount;
    Property<int> CurrentLevelNumber;
    Event<> BeforeLevelLoaded;
    Event<> AfterLevelCompletion;
    // The same GUID that the model reports with dashes; the facade must accept both spellings
    // without logging an error.
    std::string GetSourceGUID() const override { return "9029d2dc359ffcb4d89baf599560acdf"; }
    // Ties each field to a member by GUID, so renaming a member in the model file does not break
    // the facade. SetModel later moves the same fields to another model.
    void CacheMembers() override {
        CacheMember(NextSceneGUID, "c6d935ea-c436-42ef-a16c-a954a79bc7ea");
        CacheMember(CompletedLevelsCount, "5136bdb1-26bc-4a1c-8003-be0740dd07ca");
        CacheMember(CurrentLevelNumber, "6a6e5c2f-cab8-433d-adab-abc8fcece6c6");
        CacheMember(BeforeLevelLoaded, "49103416-1f9e-42e4-9a8e-3c89ea76c66b");
        CacheMember(AfterLevelCompletion, "676dad7c-b7b5-42fc-82cc-493ce0119219");
    }
};

TEST(AuthoredModel, TheShippedSceneManagerModelLoadsWithItsMemberGuids) {
    const test::LogCapture logs(LogLevel::Error);
    auto* model = AssetDatabase::Main().Load<DataModel>("models/SceneManagerModel.json");
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(logs.Empty()) << logs.All();
    EXPECT_EQ(model->GUID(), "9029d2dc-359f-fcb4-d89b-af599560acdf");
    // The facade uses five of these seven members; the others need no field here.
    ASSERT_EQ(model->MemberCount(), 7u);

    SceneManagerModelInterface facade(model);
    EXPECT_TRUE(logs.Empty());
    EXPECT_EQ(facade.CurrentLevelNumber.Value(), 1);
    EXPECT_EQ(facade.CompletedLevelsCount.GetReference()->GetName(), "CompletedLevelsCount");
    // The field points at the model's own member and not at a copy.
    EXPECT_EQ(facade.BeforeLevelLoaded.GetReference()->Model(), model);
    // Members are found by GUID through the database too, as references in scenes find them.
    EXPECT_EQ(AssetDatabase::Main().Find<DataModelMember>(*Guid::Parse("6a6e5c2f-cab8-433d-adab-abc8fcece6c6")),
              facade.CurrentLevelNumber.GetReference());

    // The writes below go to a clone, so the loaded asset, which the database can hand out again,
    // keeps its authored values.
    auto clone = model->Clone();
    facade.SetModel(clone.get());
    facade.NextSceneGUID = "level-2";
    facade.CompletedLevelsCount = 1;
    // Comparing parsed JSON ignores spacing and key order, but the order of the entries still
    // counts. Three of the seven members are saved, among them the level number that was never
    // changed.
    const auto json = nlohmann::json::parse(clone->SerializeAsJSON(false));
    EXPECT_EQ(json, nlohmann::json::parse(R"([
        {"guid": "c6d935ea-c436-42ef-a16c-a954a79bc7ea", "data": "level-2"},
        {"guid": "5136bdb1-26bc-4a1c-8003-be0740dd07ca", "data": 1},
        {"guid": "6a6e5c2f-cab8-433d-adab-abc8fcece6c6", "data": 1}])"));
}

// Covers the loader's special cases in one model: a user-defined id beside a GUID, a null entry in
// the member list, values that differ from their defaults, and curve keys out of time order. Coins
// and Owned alone ask to be saved.
constexpr const char* kModel = R"({
    "type": "DataModel", "guid": "0d5a4f3e-2c1b-4a09-8f7e-6d5c4b3a2910", "name": "Hud",
    "identity": {"userDefinedId": "hud", "usingUserDefinedId": true},
    "members": [
        {"type": "IntProperty", "guid": "11111111-aaaa-4aaa-8aaa-111111111111", "name": "Coins",
         "saveState": true, "value": 5, "defaultValue": 0},
        {"type": "FloatProperty", "guid": "22222222-aaaa-4aaa-8aaa-222222222222", "name": "Scale", "value": 2.5},
        {"type": "IntPresetEvent", "guid": "33333333-aaaa-4aaa-8aaa-333333333333", "name": "Bought", "preset": 4},
        null,
        {"type": "IntCollectionProperty", "guid": "44444444-aaaa-4aaa-8aaa-444444444444", "name": "Owned",
         "saveState": true, "value": [1, 2], "defaultValue": [7]},
        {"type": "AnimationCurveProperty", "guid": "55555555-aaaa-4aaa-8aaa-555555555555", "name": "Ease",
         "value": {"keys": [{"time": 1, "value": 2, "inTangent": 2, "outTangent": 2},
                            {"time": 0, "value": 0, "inTangent": 2, "outTangent": 2}]}}
    ]
})";

// One child shows Coins through a label referenced by its local id, and the other binds by tags.
// Both refer to members of the loaded model by GUID; the binder on the root clones that model for
// each copy.
constexpr const char* kTemplate = R"({
    "type": "Template",
    "object": {
        "name": "Hud",
        "components": [
            {"type": "DataModelBinder", "modelDefenition": "models/Hud.json", "cloneDefinition": true}
        ],
        "children": [
            {"name": "Coins", "components": [
                {"type": "TestLabel", "id": "label", "text": "Coins: {c}"},
                {"type": "TextApplicator", "text": {"ref": "label"},
                 "textParts": [{"property": {"guid": "11111111-aaaa-4aaa-8aaa-111111111111"}, "wildcard": "{c}"}]}
            ]},
            {"name": "Tagged", "components": [
                {"type": "TaggedView", "source": "models/Hud.json",
                 "coins": {"guid": "11111111-aaaa-4aaa-8aaa-111111111111"},
                 "events": [{"guid": "33333333-aaaa-4aaa-8aaa-333333333333"}],
                 "scale": {"mode": "Property", "property": {"guid": "22222222-aaaa-4aaa-8aaa-222222222222"}},
                 "wrongType": {"guid": "11111111-aaaa-4aaa-8aaa-111111111111"},
                 "untagged": {"guid": "11111111-aaaa-4aaa-8aaa-111111111111"}}
            ]}
        ]
    }
})";

// Gives each test a content folder with the model and the template already in it.
class AuthoredUiTest : public test::EngineTest {
protected:
    test::ContentFolder content;
    void SetUp() override {
        // The override replaces the base version, so the engine has to be set up by this explicit
        // call.
        EngineTest::SetUp();
        content.Write("models/Hud.json", kModel);
        content.Write("templates/Hud.json", kTemplate);
    }
};

TEST_F(AuthoredUiTest, AModelFileHoldsMembersValuesAndAMissingEntry) {
    auto* model = content.Assets().Load<DataModel>("models/Hud.json");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GUID(), "hud");  // the user-defined id wins
    ASSERT_EQ(model->MemberCount(), 6u);
    // The null entry keeps its place, so the members after it keep their authored indexes.
    EXPECT_EQ(model->MemberAt(3), nullptr);
    DataModelMember* coins = nullptr;
    ASSERT_TRUE(model->TryGetMember("11111111-aaaa-4aaa-8aaa-111111111111", coins));
    EXPECT_EQ(coins->Model(), model);
    // The authored value is 5 and the default 0, which is how the reset at the end can be told
    // from a fresh load.
    EXPECT_EQ(Property<int>(coins).Value(), 5);
    EXPECT_EQ(static_cast<IntPresetEvent*>(model->MemberAt(2))->preset, 4);
    // Keys authored out of order are sorted on load; a straight line through (0,0) and (1,2).
    DataModelMember* ease = nullptr;
    ASSERT_TRUE(model->TryGetMember("55555555-aaaa-4aaa-8aaa-555555555555", ease));
    EXPECT_FLOAT_EQ(Property<AnimationCurve>(ease).Value().Evaluate(0.5f), 1.0f);
    // Only the two members with the save flag appear, in the order of the model; Scale, the event
    // and the curve are left out.
    EXPECT_EQ(model->GetState(), (std::vector<MemberSave>{{"11111111-aaaa-4aaa-8aaa-111111111111", 5},
                                                         {"44444444-aaaa-4aaa-8aaa-444444444444", {1, 2}}}));
    model->SetDefaultState();
    EXPECT_EQ(Property<int>(coins).Value(), 0);
}

TEST_F(AuthoredUiTest, TwoCopiesOfAnAuthoredTemplateShowIndependentClones) {
    const test::LogCapture logs(LogLevel::Error);
    auto* hud = content.Assets().Load<Template>("templates/Hud.json");
    ASSERT_NE(hud, nullptr);
    GameObject* a = Instantiate(*hud);
    GameObject* b = Instantiate(*hud);
    ASSERT_TRUE(a && b);
    // The validator cleared the float field authored against the int member, once per load.
    EXPECT_THAT(logs.Messages(), ::testing::Contains(HasSubstr("DataModelFieldValidator: invalid type reference, "
                                                               "actual type was int, and target type is float")));
    Frames(1);

    auto* binderA = a->GetComponent<DataModelBinder>();
    auto* binderB = b->GetComponent<DataModelBinder>();
    // An ASSERT, because independent copies cannot be checked if both share one model.
    ASSERT_NE(binderA->CurrentModel(), binderB->CurrentModel());
    auto* labelA = a->GetTransform().Find("Coins")->GetGameObject().GetComponent<TestLabel>();
    auto* labelB = b->GetTransform().Find("Coins")->GetGameObject().GetComponent<TestLabel>();
    EXPECT_EQ(labelA->text, "Coins: 5");

    auto* tagged = a->GetTransform().Find("Tagged")->GetGameObject().GetComponent<TaggedView>();
    EXPECT_FALSE(tagged->wrongType.HasReference());
    EXPECT_EQ(tagged->coins.GetReference()->Model(), binderA->CurrentModel());
    EXPECT_EQ(tagged->events[0].GetReference()->Model(), binderA->CurrentModel());
    EXPECT_EQ(tagged->scale.TypedProperty().GetReference()->Model(), binderA->CurrentModel());
    EXPECT_EQ(tagged->untagged.GetReference()->Model(), binderA->CurrentModel()->GetClonedFrom());  // not tagged
    EXPECT_EQ(tagged->bindings, 1);

    // The write reaches copy A's clone, whose label listens to that member. Copy B has its own
    // clone and stays at 5.
    tagged->coins = 12;  // through copy A's reflection-bound field
    EXPECT_EQ(labelA->text, "Coins: 12");
    EXPECT_EQ(labelB->text, "Coins: 5");
    EXPECT_EQ(tagged->scale.Value(), 2.5f);

    // The authoring constraint names the model whose members the fields may point at.
    EXPECT_EQ(ModelConstraintAttribute("source").Resolve(*tagged), content.Assets().Load<DataModel>("models/Hud.json"));
    try {
        // The named field must hold a model. "coins" is a property, so resolving it throws, with
        // the field's name in the message.
        ModelConstraintAttribute("coins").Resolve(*tagged);
        FAIL();
    } catch (const NotSupportedException& e) {
        EXPECT_STREQ(e.what(), "coins is not supported for ModelConstraintAttribute");
    }
}

TEST_F(AuthoredUiTest, AnAuthoredHubRunsItsStaticResponses) {
    // "Count" is registered on HubCounter and "Gone" is not. The entry with both shows that an
    // unknown operation is logged without keeping the valid one from running.
    content.Write("templates/Hub.json", R"({"type": "Template", "object": {"components": [
        {"type": "EventsHub", "entries": [
            {"events": [{"guid": "33333333-aaaa-4aaa-8aaa-333333333333"}],
             "response": [{"type": "HubCounter", "method": "Count"}, {"type": "HubCounter", "method": "Gone"}]}]}]}})");
    auto* hub = content.Assets().Load<Template>("templates/Hub.json");
    ASSERT_NE(hub, nullptr);
    GameObject* object = Instantiate(*hub);
    ASSERT_NE(object, nullptr);
    // Capturing starts after loading and instantiating, so the exact match below covers what the
    // invocation logs and nothing earlier.
    const test::LogCapture logs(LogLevel::Error);
    HubCounter::calls = 0;
    // The template has no binder, so the hub listens to the loaded model itself. The event has a
    // preset value and can be invoked without an argument.
    Event<>(content.Assets().Load<DataModel>("models/Hud.json")->MemberAt(2)).Invoke();  // the preset event
    EXPECT_EQ(HubCounter::calls, 1);
    EXPECT_THAT(logs.Messages(), ElementsAre("EventsHub: no static operation HubCounter.Gone"));
}

// Sprites are assets and can be authored; cameras live in scenes, so a model file leaves them
// empty and game code fills them. None of them is ever saved, whatever the save flag says.
TEST_F(AuthoredUiTest, SpriteAndCameraMembersHoldEngineObjectsAndAreNeverSaved) {
    // The model refers to both sprites by path, so they have to be in the folder before it is
    // loaded.
    content.Write("sprites/a.json", R"({"type": "Sprite"})");
    content.Write("sprites/b.json", R"({"type": "Sprite"})");
    content.Write("models/Looks.json", R"({"type": "DataModel", "members": [
        {"type": "SpriteProperty", "guid": "66666666-aaaa-4aaa-8aaa-666666666666", "saveState": true,
         "value": "sprites/a.json", "defaultValue": "sprites/b.json"},
        {"type": "SpriteCollectionProperty", "guid": "77777777-aaaa-4aaa-8aaa-777777777777", "saveState": true,
         "value": ["sprites/b.json", "sprites/a.json"]},
        {"type": "CameraProperty", "guid": "88888888-aaaa-4aaa-8aaa-888888888888", "saveState": true, "value": null}
    ]})");
    test::LogCapture logs;
    auto* model = content.Assets().Load<DataModel>("models/Looks.json");
    ASSERT_NE(model, nullptr);
    // A null camera value counts as valid data and is not reported.
    ASSERT_TRUE(logs.Empty()) << logs.All();
    auto* a = content.Assets().Load<Sprite>("sprites/a.json");
    auto* b = content.Assets().Load<Sprite>("sprites/b.json");

    Property<Ref<Sprite>> icon(model->MemberAt(0));
    CollectionProperty<Ref<Sprite>> frames(model->MemberAt(1));
    Property<Ref<Camera>> view(model->MemberAt(2));
    EXPECT_TRUE(icon.HasReference() && frames.HasReference() && view.HasReference());
    // Identity is compared here: the model and the test load from the same database and must get
    // the same sprite object.
    EXPECT_EQ(icon.Value(), a);
    EXPECT_EQ(static_cast<SpriteProperty*>(model->MemberAt(0))->DefaultValue(), b);
    ASSERT_EQ(frames.Count(), 2u);
    EXPECT_EQ(frames[0], b);
    EXPECT_EQ(frames[1], a);
    EXPECT_EQ(view.Value(), nullptr);
    Camera& camera = GameObject::Create("Camera").AddComponent<Camera>();
    // Assigning through the field stores the camera in the model's member; the field keeps its
    // reference to that member.
    view = Ref<Camera>(&camera);
    EXPECT_EQ(model->MemberAt(2)->Model(), model);
    EXPECT_EQ(view.Value(), &camera);

    // The file sets the save flag on all three members, yet each reports false.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(model->MemberAt(i)->SaveState()) << i;
    EXPECT_TRUE(model->GetState().empty());
    // Cloning copies the references, so both models share the same sprite and camera objects.
    auto clone = model->Clone();
    EXPECT_EQ(Property<Ref<Sprite>>(clone->MemberAt(0)).Value(), a);
    EXPECT_EQ(Property<Ref<Camera>>(clone->MemberAt(2)).Value(), &camera);

    Property<Ref<Sprite>> wrong(model->MemberAt(2));  // a sprite field authored against the camera
    // Called by hand, because this field was built in code and not read by the serializer. The
    // check clears the mismatched reference and logs it.
    wrong.OnAfterDeserialize();
    EXPECT_FALSE(wrong.HasReference());
    EXPECT_TRUE(logs.Has("DataModelFieldValidator: invalid type reference"));
}

TEST_F(AuthoredUiTest, BadReferenceDataIsReportedWithItsFieldAndLeftUnbound) {
    // Puts two faults in one component: a GUID that no member has and a mode that does not exist.
    // The object must still be created, with each message naming its field.
    content.Write("templates/Broken.json", R"({"type": "Template", "object": {"components": [
        {"type": "TaggedView", "coins": {"guid": "99999999-aaaa-4aaa-8aaa-999999999999"},
         "scale": {"mode": "Sideways"}}]}})");
    const test::LogCapture logs(LogLevel::Error);
    auto* broken = content.Assets().Load<Template>("templates/Broken.json");
    ASSERT_NE(broken, nullptr);
    GameObject* object = Instantiate(*broken);
    ASSERT_NE(object, nullptr);
    auto* view = object->GetComponent<TaggedView>();
    EXPECT_FALSE(view->coins.HasReference());
    EXPECT_THAT(logs.Messages(), ::testing::Contains(HasSubstr("coins")));
    EXPECT_THAT(logs.Messages(), ::testing::Contains(HasSubstr("scale.mode")));
}

// The reference stays empty, and using it later says where it was authored and what it named.
TEST_F(AuthoredUiTest, AReferenceToAMissingMemberSaysWhereItWasAuthoredWhenUsed) {
    Property<int> coins;
    // The path given here is the prefix of every message this context reports.
    SerializeContext ctx("content/graphs/Progress.json");
    ctx.assets = &content.Assets();
    {
        // Adds the field name to the path while the value is read. The scope ends before
        // references are resolved, and the later error still names coins, so the location is
        // remembered at reading time.
        SerializeContext::Scope scope(ctx, "coins");
        Serializer<Property<int>>::Read(nlohmann::json{{"guid", "99999999-aaaa-4aaa-8aaa-999999999999"}}, coins, ctx);
    }
    // References are looked up in this second step, after reading, so a missing member becomes an
    // error here.
    ctx.ResolveReferences();
    ASSERT_EQ(ctx.Errors().size(), 1u);
    EXPECT_THAT(ctx.Errors()[0], HasSubstr("content/graphs/Progress.json: coins: missing reference"));
    // Captures the field by reference, so the second call sees it after it has been read again.
    // The fallback text makes a missing exception fail the comparison.
    auto messageOfUse = [&coins] {
        try {
            (void)coins.Value();
        } catch (const UnboundReferenceException& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // The authored value is shown as error texts show values (DescribeJson).
    EXPECT_THAT(messageOfUse(),
                ::testing::AllOf(::testing::StartsWith("Property reference does not point at a member (authored as "
                                                       "content/graphs/Progress.json: coins: "),
                                 HasSubstr("99999999-aaaa-4aaa-8aaa-999999999999")));
    // Reading null also drops the remembered origin, so the message of the next use no longer
    // mentions the file.
    Serializer<Property<int>>::Read(nullptr, coins, ctx);  // authored anew as empty: nothing to report
    ctx.ResolveReferences();
    EXPECT_EQ(messageOfUse(), "Property reference does not point at a member");
}

}  // namespace
}  // namespace tether
