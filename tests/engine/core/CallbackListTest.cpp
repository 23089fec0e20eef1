#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CallbackList.h"

namespace tether::test {
namespace {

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
    EXPECT_FALSE(list.Unsubscribe(&listener, &Listener::OnValue));
    EXPECT_EQ(list.Count(), 2u);
}

TEST(CallbackListTest, ChangesDuringInvocationAreSafe) {
    CallbackList<> list;
    std::vector<std::string> log;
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
    list.Subscribe([&] { ++calls; });
    list.Invoke();
    list.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(list.HasSubscribers());
}

}  // namespace
}  // namespace tether::test
