/*
 * Runs binders and a small view inside the engine fixture to check how interface copies get
 * attached to models. Each copy is a root with a binder and a child whose view was authored
 * against a shared definition; after a frame the binder has chosen a model, either the definition
 * or its own clone, and repointed the view's field to it. The tests then switch models, link
 * binders, nest them and provoke a binding error. The view's log of hook calls and its displayed
 * number show what reached it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "mvvm/BindingUtil.h"
#include "mvvm/DataModelApplicator.h"
#include "mvvm/DataModelBinder.h"
#include "mvvm/MVVMExt.h"
#include "mvvm/Property.h"
#include "mvvm/PropertyMembers.h"
#include "tests/support/EngineTest.h"

namespace tether {
namespace {

using ::testing::ElementsAre;

constexpr const char* kCoinsGuid = "5a0c9e1b-3d2f-4c6a-8b7e-9f0a1b2c3d4e";

// A label-like bindable that shows one int property and counts what it heard.
class CoinsView : public DataModelApplicator {
    TETHER_TYPE_INLINE(CoinsView, DataModelApplicator)
public:
    Property<int> coins;
    std::vector<std::string> calls;
    int shown = -1;

    // Runs while coins still points at the old member, the one that holds the subscription.
    // Unsubscribing after the rebind would address the new member and leave the old callback in
    // place.
    void BeforeModelBinded() override {
        calls.push_back("before");
        if (coins.HasReference()) coins.VoidValueChanged().Unsubscribe(_subscription);
    }
    DataModel::MemberReferences GetUsedMembers() override {
        DataModel::MemberReferences out;
        // Wraps the field itself rather than its value, so that the binder can repoint coins to
        // the member of the same GUID in another model.
        out.push_back(MVVMExtensions::GetReference(coins));
        return out;
    }
    void AfterModelBinded() override {
        calls.push_back("after");
        // By now coins refers to the new model's member. Subscribing reports later changes only,
        // so the value already there is copied into shown by hand on the next line.
        _subscription = coins.VoidValueChanged().Subscribe([this] { shown = coins; });
        shown = coins;
    }

private:
    SubscriptionId _subscription = 0;
};

class BinderTest : public test::EngineTest {
protected:
    void SetUp() override {
        // The base fixture sets up the engine, which the GameObject calls of the tests depend on.
        EngineTest::SetUp();
        definition = std::make_unique<DataModel>();
        definition->SetName("Wallet");
        coinsMember = &definition->AddMember<IntProperty>(kCoinsGuid, "Coins");
    }

    // A UI template copy: a root with a binder and a child with a view authored against the
    // definition. The binder is configured while the root is inactive, as a loader would.
    struct Copy {
        DataModelBinder* binder;
        CoinsView* view;
        GameObject* root;
    };
    // With a parent, the whole copy is placed below it, which gives one binder inside the subtree
    // of another.
    Copy MakeCopy(bool clone, GameObject* parent = nullptr) {
        auto& root = GameObject::Create("ui");
        if (parent) root.GetTransform().SetParent(&parent->GetTransform());
        root.SetActive(false);
        auto& binder = root.AddComponent<DataModelBinder>();
        binder.SetModelDefinition(definition.get());
        binder.SetCloneDefinition(clone);
        auto& child = GameObject::Create("label");
        child.GetTransform().SetParent(&root.GetTransform());
        auto& view = child.AddComponent<CoinsView>();
        // Authored against the definition, as a template would be; each copy starts with the same
        // reference and is told apart only by its binder.
        view.coins.SetReference(coinsMember);
        // Activation comes last because enabling is when the view announces itself to the binder,
        // and the hierarchy and settings must be in place by then.
        root.SetActive(true);
        return {&binder, &view, &root};
    }

    std::unique_ptr<DataModel> definition;
    // Owned by definition and valid only as long as it is.
    IntProperty* coinsMember = nullptr;
};

TEST_F(BinderTest, TwoCopiesOfATemplateBindToIndependentClones) {
    Copy a = MakeCopy(true);
    Copy b = MakeCopy(true);
    EXPECT_EQ(a.view->GetBinder(), a.binder);  // announced when enabled
    // Binders pick and bind their model when they start, which takes a frame.
    Frames(1);
    ASSERT_NE(a.binder->CurrentModel(), nullptr);
    EXPECT_NE(a.binder->CurrentModel(), b.binder->CurrentModel());
    EXPECT_NE(a.binder->CurrentModel(), definition.get());
    EXPECT_THAT(a.view->calls, ElementsAre("before", "after"));

    // Writes to the clone of copy a. Its own view follows to 10, while the other clone and the
    // definition both stay at 0.
    a.view->coins = 10;
    EXPECT_EQ(a.view->shown, 10);
    EXPECT_EQ(b.view->coins.Value(), 0);
    EXPECT_EQ(b.view->shown, 0);
    EXPECT_EQ(coinsMember->Value(), 0);
}

TEST_F(BinderTest, SwitchingModelsChecksTheDefinitionChain) {
    Copy a = MakeCopy(false);
    Frames(1);
    EXPECT_EQ(a.binder->CurrentModel(), definition.get());

    std::vector<std::pair<DataModel*, DataModel*>> changes;
    a.binder->ModelChanged().Subscribe([&](DataModel* o, DataModel* n) { changes.emplace_back(o, n); });
    auto child = definition->Clone();
    auto grandchild = child->Clone();
    // The grandchild is not a direct clone of the definition, but its chain leads there through
    // child, so the switch is accepted.
    a.binder->SetCurrentModel(grandchild.get());
    EXPECT_EQ(a.view->coins.GetReference()->Model(), grandchild.get());
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, definition.get());

    DataModel unrelated;
    unrelated.SetName("Stranger");
    try {
        a.binder->SetCurrentModel(&unrelated);
        // FAIL returns from the test, so a missing exception cannot slip past as a pass.
        FAIL();
    } catch (const DataModelException& e) {
        // The comparison covers the whole message, so the wording has to match the library's text
        // character for character.
        EXPECT_STREQ(e.what(), "Stranger (DataModel) in not cloned from defenition model Wallet (DataModel)");
    }
    // The check comes before the switch: a refused model leaves the earlier one current.
    EXPECT_EQ(a.binder->CurrentModel(), grandchild.get());

    a.binder->SetCurrentModel(grandchild.get());  // the same model: nothing happens
    EXPECT_EQ(changes.size(), 1u);

    // Without a definition there is nothing to check a model against, so even a valid clone is
    // refused.
    auto& lonely = GameObject::Create("lonely").AddComponent<DataModelBinder>();
    try {
        lonely.SetCurrentModel(grandchild.get());
        FAIL();
    } catch (const DataModelException& e) {
        EXPECT_STREQ(e.what(), "Model defenition not defined");
    }
}

TEST_F(BinderTest, LinkedBinderFollowsItsMaster) {
    Copy master = MakeCopy(true);
    Copy follower = MakeCopy(false);
    // Linked before the first frame, so the link already exists when the master chooses its clone.
    master.binder->AddLinkedBinder(*follower.binder);
    int followerChanges = 0;
    follower.binder->ModelChanged().Subscribe([&](DataModel*, DataModel*) { ++followerChanges; });
    Frames(1);  // both start; the master's clone reaches the follower
    EXPECT_EQ(follower.binder->CurrentModel(), master.binder->CurrentModel());
    // Asserts only that the follower heard of a change, not how many it went through while
    // starting.
    EXPECT_GE(followerChanges, 1);
    // Both views now read the same member, so a write through one shows up in the other.
    master.view->coins = 4;
    EXPECT_EQ(follower.view->shown, 4);
}

TEST_F(BinderTest, NestedBinderOwnsItsSubtree) {
    Copy outer = MakeCopy(true);
    Copy inner = MakeCopy(true, outer.root);
    Frames(1);
    // The outer binder's search stops at the nested one, so the inner view is not listed and is
    // not bound twice.
    EXPECT_THAT(outer.binder->ControlledBindables(), ElementsAre(outer.view));
    EXPECT_EQ(MVVMExtensions::GetComponent(*outer.view), outer.view);
    EXPECT_EQ(inner.view->GetBinder(), inner.binder);
    EXPECT_EQ(inner.view->coins.GetReference()->Model(), inner.binder->CurrentModel());
    EXPECT_EQ(outer.view->coins.GetReference()->Model(), outer.binder->CurrentModel());
}

TEST_F(BinderTest, ABindingErrorStopsTheRemainingBindables) {
    Copy a = MakeCopy(false);
    Frames(1);
    auto& second = GameObject::Create("second");
    second.GetTransform().SetParent(&a.root->GetTransform());
    // Joins the tree after the label, so the binder comes to it second.
    auto& later = second.AddComponent<CoinsView>();
    later.coins.SetReference(coinsMember);
    DataModel other;
    auto& stray = other.AddMember<IntProperty>();
    a.view->coins.SetReference(&stray);  // a GUID the definition's clone lacks
    auto clone = definition->Clone();
    // The first view raises during the bind, and the exception leaves SetCurrentModel before the
    // second view is handled.
    EXPECT_THROW(a.binder->SetCurrentModel(clone.get()), DataModelException);
    EXPECT_EQ(later.coins.GetReference(), coinsMember);  // never reached
}

}  // namespace
}  // namespace tether
