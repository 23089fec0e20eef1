/*
 * Drives CallbackList through its subscribe, unsubscribe, clear and invoke calls and compares what
 * the subscribers noted in local logs and counters with the calls expected. It begins with call
 * order and with changes made while Invoke is still walking the list, then lets listeners, scoped
 * handles and the list itself go away or move. The parameterised tests at the end repeat the
 * removal and addition rules for three kinds of subscriber, each hidden behind a function that
 * subscribes and returns its own remover.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Object.h"

namespace tether::test {
namespace {

// Not an engine Object, unlike Probe below, so the test ends its subscription by hand, with the
// same object and member function it was made with.
struct Listener {
    std::vector<std::string>* log;
    void OnValue(int v) { log->push_back("member " + std::to_string(v)); }
};

TEST(CallbackListTest, InvokesInSubscriptionOrderAndEmptyDoesNothing) {
    CallbackList<int> list;
    list.Invoke(1);  // no subscribers: nothing happens
    std::vector<std::string> log;
    Listener listener{&log};
    list.Subscribe([&](int v) { log.push_back("a " + std::to_string(v)); });
    list.Subscribe(&listener, &Listener::OnValue);
    list.Subscribe([&](int v) { log.push_back("b " + std::to_string(v)); });
    list.Invoke(7);
    EXPECT_EQ(log, (std::vector<std::string>{"a 7", "member 7", "b 7"}));
    EXPECT_TRUE(list.Unsubscribe(&listener, &Listener::OnValue));
    // The first removal took the entry, so the same pair finds nothing now; the two lambdas
    // remain.
    EXPECT_FALSE(list.Unsubscribe(&listener, &Listener::OnValue));
    EXPECT_EQ(list.Count(), 2u);
}

TEST(CallbackListTest, ChangesDuringInvocationAreSafe) {
    CallbackList<> list;
    std::vector<std::string> log;
    // Declared ahead of the lambda, which captures them by reference: victim is still 0 when the
    // lambda is subscribed, but both ids are filled in by the time Invoke runs it.
    SubscriptionId self = 0, victim = 0;
    self = list.Subscribe([&] {
        log.push_back("self");
        list.Unsubscribe(self);   // removes itself while running
        list.Unsubscribe(victim);  // and one that has not run yet
        list.Subscribe([&] { log.push_back("late"); });
    });
    victim = list.Subscribe([&] { log.push_back("victim"); });
    list.Subscribe([&] { log.push_back("last"); });
    list.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"self", "last"}));  // "late" waits for the next call
    log.clear();
    list.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"last", "late"}));
}

TEST(CallbackListTest, ClearInsideInvocationStopsTheRest) {
    CallbackList<> list;
    int calls = 0;
    list.Subscribe([&] {
        ++calls;
        list.Clear();
    });
    // Stands behind the clearing callback, so the first Invoke must stop before it and the second
    // finds an empty list: one call in total.
    list.Subscribe([&] { ++calls; });
    list.Invoke();
    list.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(list.HasSubscribers());
}

// ---- subscribers that go away ----------------------------------------------------------

// An engine object listening through a member function; it must never be called once gone.
class Probe : public Object {
public:
    explicit Probe(std::vector<std::string>& log, std::string tag) : _log(&log), _tag(std::move(tag)) {}
    void OnValue(int v) { _log->push_back(_tag + " " + std::to_string(v)); }

private:
    std::vector<std::string>* _log;
    std::string _tag;
};

TEST(CallbackListTest, AnEngineObjectDestroyedWithoutUnsubscribingIsNeverCalled) {
    CallbackList<int> list;
    std::vector<std::string> log;
    auto gone = std::make_unique<Probe>(log, "gone");
    Probe stays(log, "stays");
    list.Subscribe(gone.get(), &Probe::OnValue);
    list.Subscribe(&stays, &Probe::OnValue);
    gone.reset();  // freed: calling it would be a use after free
    // Its slot is taken again at once, by a new object with a newer generation.
    Probe successor(log, "successor");
    // A check that only asked whether the slot is occupied would take the dead entry for a live
    // one.
    list.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"stays 1"}));
    EXPECT_EQ(list.Count(), 1u);  // the lapsed subscription was dropped
}

TEST(CallbackListTest, AnEngineObjectDestroyedDuringAnInvocationIsSkipped) {
    CallbackList<int> list;
    std::vector<std::string> log;
    auto victim = std::make_unique<Probe>(log, "victim");
    // Subscribed ahead of victim's own callback, so victim dies in the walk before its turn. The
    // second Invoke resets a pointer that is already empty, which does nothing.
    list.Subscribe([&](int) { victim.reset(); });
    list.Subscribe(victim.get(), &Probe::OnValue);
    list.Invoke(2);
    list.Invoke(3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(list.Count(), 1u);
}

TEST(CallbackListTest, AScopedSubscriptionEndsWithItsHolder) {
    CallbackList<int> list;
    std::vector<int> a, b;
    {
        ScopedSubscription scoped = list.SubscribeScoped([&](int v) { a.push_back(v); });
        list.Invoke(1);
        EXPECT_TRUE(scoped);
    }
    list.Invoke(2);  // destroyed: gone from the list
    EXPECT_EQ(a, (std::vector<int>{1}));
    EXPECT_EQ(list.Count(), 0u);

    ScopedSubscription held = list.SubscribeScoped([&](int v) { a.push_back(v); });
    ScopedSubscription moved(std::move(held));  // the move carries the subscription over
    EXPECT_FALSE(held);
    list.Invoke(3);
    moved = list.SubscribeScoped([&](int v) { b.push_back(v); });  // assigning over unsubscribes
    list.Invoke(4);
    EXPECT_EQ(a, (std::vector<int>{1, 3}));
    EXPECT_EQ(b, (std::vector<int>{4}));
    EXPECT_EQ(list.Count(), 1u);
    moved.Reset();
    EXPECT_FALSE(moved);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_FALSE(list.SubscribeScoped(CallbackList<int>::Function{}));  // nothing to hold
}

TEST(CallbackListTest, AScopedSubscriptionMayOutliveItsList) {
    ScopedSubscription scoped;
    {
        CallbackList<> list;
        scoped = list.SubscribeScoped([] {});
        EXPECT_TRUE(scoped);
    }
    EXPECT_FALSE(scoped);  // the list went first
    scoped.Reset();        // and unsubscribing from it now does nothing
}

TEST(CallbackListTest, AScopedSubscriptionFollowsItsListWhenTheListMoves) {
    std::vector<CallbackList<>> lists(1);
    int calls = 0;
    ScopedSubscription scoped = lists[0].SubscribeScoped([&] { ++calls; });
    lists.resize(64);  // the list moves to new storage
    lists[0].Invoke();
    // Must act on the list at its new address; a handle that kept the old one would reach into
    // storage the vector has freed.
    scoped.Reset();
    lists[0].Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(lists[0].Count(), 0u);
}

// The list's guarantees hold whichever way a subscriber was added and is removed.
struct SubscriberKind {
    // Also the suffix of the generated test names, so it may hold only letters, digits and
    // underscores and must differ between kinds.
    const char* name;
    // Subscribes a callback that writes `tag`; returns what removes it again.
    std::function<std::function<void()>(CallbackList<>&, std::vector<std::string>&, std::string tag)> add;
};
// GoogleTest finds this by argument type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const SubscriberKind& kind, std::ostream* os) { *os << kind.name; }

class Tagged : public Object {
public:
    std::vector<std::string>* log = nullptr;
    std::string tag;
    void Note() { log->push_back(tag); }
};

const SubscriberKind kSubscriberKinds[] = {
    {"FunctionAndId",
     [](CallbackList<>& list, std::vector<std::string>& log, std::string tag) -> std::function<void()> {
         // The tag is copied because the callback outlives this call; the log is held by reference
         // and has to be there whenever the list is invoked.
         const SubscriptionId id = list.Subscribe([&log, tag] { log.push_back(tag); });
         return [&list, id] { list.Unsubscribe(id); };
     }},
    {"EngineObjectMember",
     [](CallbackList<>& list, std::vector<std::string>& log, std::string tag) -> std::function<void()> {
         // Shared because std::function needs a copyable closure. The remover is the object's only
         // owner, so dropping it would destroy the object and lapse the subscription.
         auto object = std::make_shared<Tagged>();
         object->log = &log;
         object->tag = tag;
         list.Subscribe(object.get(), &Tagged::Note);
         return [&list, object] { list.Unsubscribe(object.get(), &Tagged::Note); };
     }},
    {"Scoped",
     [](CallbackList<>& list, std::vector<std::string>& log, std::string tag) -> std::function<void()> {
         // The handle lives in the remover for the same reason: a caller that discards the remover
         // ends the subscription at once.
         auto scoped = std::make_shared<ScopedSubscription>(list.SubscribeScoped([&log, tag] { log.push_back(tag); }));
         return [scoped] { scoped->Reset(); };
     }},
};

class CallbackListGuaranteesTest : public ::testing::TestWithParam<SubscriberKind> {};

TEST_P(CallbackListGuaranteesTest, OrderRemovalAndAdditionDuringAnInvocation) {
    const SubscriberKind& kind = GetParam();
    CallbackList<> list;
    std::vector<std::string> log;
    std::function<void()> removeFirst, removeSecond, removeLate;
    list.Subscribe([&] {
        log.push_back("head");
        // removeLate is empty only during the first Invoke, so the removal and the addition happen
        // once and later calls just write "head".
        if (!removeLate) {
            removeFirst();   // one that would run next
            removeLate = kind.add(list, log, "late");  // first called by the next invocation
        }
    });
    removeFirst = kind.add(list, log, "first");
    removeSecond = kind.add(list, log, "second");
    list.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"head", "second"}));
    log.clear();
    list.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"head", "second", "late"}));
    removeSecond();
    removeLate();
    log.clear();
    list.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"head"}));
    EXPECT_EQ(list.Count(), 1u);
}

TEST_P(CallbackListGuaranteesTest, ASubscriberMayRemoveItselfWhileRunning) {
    const SubscriberKind& kind = GetParam();
    CallbackList<> list;
    std::vector<std::string> log;
    std::function<void()> removeSelf;
    list.Subscribe([&] { log.push_back("before"); });
    removeSelf = kind.add(list, log, "self");
    list.Subscribe([&] {
        // The callbacks made by add only write their tag, so the next subscriber does the removal,
        // with the same Invoke still walking the list. In the second Invoke the last entry is
        // "before", so it is not repeated.
        if (!log.empty() && log.back() == "self") removeSelf();  // right after it ran
        log.push_back("after");
    });
    list.Invoke();
    list.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"before", "self", "after", "before", "after"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, CallbackListGuaranteesTest, ::testing::ValuesIn(kSubscriberKinds),
                         [](const ::testing::TestParamInfo<SubscriberKind>& kind) { return kind.param.name; });

}  // namespace
}  // namespace tether::test
