/*
 * Exercises a typed view over a list member of a data model. Most tests start from the list {1, 2,
 * 3}, attach a recorder to the view, edit the list through it and compare the recorded text with
 * the expected callbacks, so both the kind and the order of notifications are pinned down. The
 * rest cover range errors, copying, unbound or mistyped references, and saving and restoring the
 * list as model state.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mvvm/CollectionMembers.h"
#include "mvvm/CollectionProperty.h"
#include "mvvm/DataModel.h"
#include "mvvm/PropertyMembers.h"
#include "tests/support/LogCapture.h"

namespace tether {
namespace {

using ::testing::ElementsAre;

// Items run together without a separator: {1, 2, 3} gives "123" and an empty list gives "". {12}
// and {1, 2} would look alike, so cases need single-digit items to stay readable.
std::string Join(const std::vector<int>& items) {
    std::string s;
    for (int i : items) s += std::to_string(i);
    return s;
}

// Every callback of a collection, as text, in the order it arrives.
struct Recorder {
    std::vector<std::string> log;
    // The lambdas capture this and are not unsubscribed, so a recorder must stay at one address
    // and the collection must not raise callbacks after it is gone.
    explicit Recorder(CollectionProperty<int>& c) {
        c.ItemAdded().Subscribe([this](int x) { log.push_back("+" + std::to_string(x)); });
        c.ItemRemoved().Subscribe([this](int x) { log.push_back("-" + std::to_string(x)); });
        c.VoidValueChanged().Subscribe([this] { log.push_back("void"); });
        c.ValueChanged().Subscribe([this](const std::vector<int>& o, const std::vector<int>& n) {
            log.push_back("change " + Join(o) + ">" + Join(n));
        });
    }
};

struct CollectionFixture {
    DataModel model;
    // Declaration order matters: the member is created inside model, and items then takes its
    // address, so model has to come first.
    IntCollectionProperty& member = model.AddMember<IntCollectionProperty>();
    CollectionProperty<int> items{&member};
    CollectionFixture() { member.SetValueWithoutNotify({1, 2, 3}); }
};

TEST(CollectionProperty, CallbackOrderOfEveryOperation) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing;
        // their auto& parameter is deduced as CollectionProperty<int>&.
        void (*run)(CollectionProperty<int>&);
        std::vector<std::string> expected;
        std::vector<int> after;
    };
    // Edits in place change the one stored list, so old and new show the same contents: Add(4)
    // reports "1234>1234". Only SetValue with different items hands over a real old list, "123>4".
    // Clear reports removals from the last item to the first, then a single void and change pair.
    // A failed Remove and a SetValue with equal items stay silent.
    const std::vector<Case> cases = {
        {"Add", [](auto& c) { c.Add(4); }, {"+4", "void", "change 1234>1234"}, {1, 2, 3, 4}},
        {"Insert", [](auto& c) { c.Insert(0, 9); }, {"+9", "void", "change 9123>9123"}, {9, 1, 2, 3}},
        {"Remove", [](auto& c) { EXPECT_TRUE(c.Remove(2)); }, {"-2", "void", "change 13>13"}, {1, 3}},
        {"RemoveAbsent", [](auto& c) { EXPECT_FALSE(c.Remove(7)); }, {}, {1, 2, 3}},
        {"RemoveAt", [](auto& c) { c.RemoveAt(0); }, {"-1", "void", "change 23>23"}, {2, 3}},
        {"Clear", [](auto& c) { c.Clear(); }, {"-3", "-2", "-1", "void", "change >"}, {}},
        {"IndexedWrite", [](auto& c) { c.Set(1, 5); }, {"void", "change 153>153"}, {1, 5, 3}},
        {"SameItems", [](auto& c) { c.SetValue({1, 2, 3}); }, {}, {1, 2, 3}},
        {"NewItems", [](auto& c) { c.SetValue({4}); }, {"void", "change 123>4"}, {4}},
        {"WithoutNotify", [](auto& c) { c.SetValueWithoutNotify({8}); }, {}, {8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case keeps the edits of one row out of the next.
        CollectionFixture f;
        Recorder r(f.items);
        c.run(f.items);
        EXPECT_EQ(r.log, c.expected);
        EXPECT_EQ(f.items.Value(), c.after);
    }
}

TEST(CollectionProperty, ClearOfAnEmptyListStillReportsOneChange) {
    CollectionFixture f;
    f.member.SetValueWithoutNotify({});
    Recorder r(f.items);
    // There is no item to report as removed, yet the closing pair still arrives, unlike SetValue
    // with equal items, which is silent.
    f.items.Clear();
    EXPECT_THAT(r.log, ElementsAre("void", "change >"));
}

TEST(CollectionProperty, OutOfRangeRaisesBeforeAnyCallback) {
    CollectionFixture f;
    Recorder r(f.items);
    // With three items, index 3 is the first one past the end for RemoveAt, Set and operator[].
    // Insert is probed one higher, at 4, because it is given a position rather than an existing
    // item.
    EXPECT_THROW(f.items.RemoveAt(3), std::out_of_range);
    EXPECT_THROW(f.items.Insert(4, 1), std::out_of_range);
    EXPECT_THROW(f.items.Set(3, 1), std::out_of_range);
    EXPECT_THROW((void)f.items[3], std::out_of_range);
    EXPECT_TRUE(r.log.empty());
}

TEST(CollectionProperty, KeepsItsOwnCopyOfAnAssignedList) {
    CollectionFixture f;
    std::vector<int> source{7, 8};
    f.items.SetValue(source);
    source.push_back(9);
    EXPECT_EQ(f.items.Value(), (std::vector<int>{7, 8}));
    EXPECT_EQ(f.items.IndexOf(8), 1);
    EXPECT_TRUE(f.items.Contains(7));
    int out[4] = {};
    // The arguments are the buffer, its length and the start index. Two items from index 2 fill
    // slots 2 and 3 exactly; from index 3 they would need a slot 4, hence the exception below.
    f.items.CopyTo(out, 4, 2);
    EXPECT_EQ(out[2], 7);
    EXPECT_THROW(f.items.CopyTo(out, 4, 3), std::out_of_range);
}

TEST(CollectionProperty, UnboundCountsZeroAndWrongItemTypeIsCleared) {
    CollectionProperty<int> unbound;
    // Reading the count of an unbound field gives zero, while changing it raises.
    EXPECT_EQ(unbound.Count(), 0u);
    EXPECT_FALSE(unbound.IsReadOnly());
    EXPECT_THROW(unbound.Add(1), UnboundReferenceException);

    DataModel model;
    auto& texts = model.AddMember<StringCollectionProperty>();
    auto& plain = model.AddMember<IntProperty>();
    const test::LogCapture logs(LogLevel::Error);
    // The constructor takes a member of any type. The type is checked in OnAfterDeserialize, which
    // drops a mismatched reference and logs an error, so two wrong fields leave two messages.
    CollectionProperty<int> wrong(&texts);
    wrong.OnAfterDeserialize();
    EXPECT_FALSE(wrong.HasReference());
    CollectionProperty<int> notACollection(&plain);  // an int property is not a list of ints
    notACollection.OnAfterDeserialize();
    EXPECT_FALSE(notACollection.HasReference());
    EXPECT_EQ(logs.Messages().size(), 2u);
}

TEST(CollectionProperty, StateIsTheListAndRestoresThroughTheSetter) {
    CollectionFixture f;
    f.member.SetSaveStateFlag(true);
    f.member.SetDefaultValue({5});
    auto& objects = f.model.AddMember<ObjectCollectionProperty>();
    objects.SetSaveStateFlag(true);
    // Both members carry the save flag, yet only the list of ints produces an entry.
    const auto state = f.model.GetState();
    ASSERT_EQ(state.size(), 1u);  // engine objects are never saved
    EXPECT_EQ(state[0].data, MemberState::array({1, 2, 3}));

    Recorder r(f.items);
    // Restoring the default goes through the notifying path, so listeners hear 123>5.
    f.model.SetDefaultState();
    EXPECT_EQ(f.items.Value(), (std::vector<int>{5}));
    EXPECT_THAT(r.log, ElementsAre("void", "change 123>5"));
    r.log.clear();
    f.model.SetState(state);
    // The second restore finds an equal list and stays silent, which is why one pair is expected
    // for two calls.
    f.model.SetState(state);
    EXPECT_THAT(r.log, ElementsAre("void", "change 5>123"));
}

}  // namespace
}  // namespace tether
