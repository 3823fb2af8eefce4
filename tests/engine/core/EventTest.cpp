/*
 * Checks how Event keeps, orders and removes its subscriptions, both bound object methods and
 * lambdas. Handlers append numbers to a local log, so one comparison proves who ran and in what
 * order. Two tests change subscriptions from inside a running handler, where the rules on who is
 * still called matter most.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <vector>

namespace eng {
namespace {

// Logs id * 100 + v, so an entry names both listener and argument: id 2 invoked with 5 gives 205.
struct Listener {
  std::vector<int>* log;
  int id;
  void On(int v) { log->push_back(id * 100 + v); }
};

TEST(Event, RunsInSubscriptionOrderAndReportsSubscribers) {
  Event<int> e;
  EXPECT_FALSE(e.HasSubscribers());
  std::vector<int> log;
  Listener a{&log, 1}, b{&log, 2};
  e.Subscribe(&a, &Listener::On);
  e.Subscribe(&b, &Listener::On);
  e.Invoke(5);
  EXPECT_EQ(log, (std::vector<int>{105, 205}));
  EXPECT_TRUE(e.HasSubscribers());
}

TEST(Event, UnsubscribeByObjectAndMethodRemovesOneSubscription) {
  Event<int> e;
  std::vector<int> log;
  Listener a{&log, 1};
  e.Subscribe(&a, &Listener::On);
  // The same pair is subscribed twice and is not merged; one Unsubscribe must leave the other copy
  // active.
  e.Subscribe(&a, &Listener::On);
  e.Unsubscribe(&a, &Listener::On);
  e.Invoke(1);
  EXPECT_EQ(log, (std::vector<int>{101}));
  e.Unsubscribe(&a, &Listener::On);
  EXPECT_FALSE(e.HasSubscribers());
}

TEST(Event, HandlersChangingSubscriptionsDuringInvocation) {
  Event<> e;
  std::vector<int> log;
  // Declared before the first handler and captured by reference, because the token is assigned
  // after that handler has been subscribed.
  Event<>::Token second = 0;
  e.Subscribe([&] {
    log.push_back(1);
    e.Unsubscribe(second);                     // removed before its turn: not called
    e.Subscribe([&] { log.push_back(3); });    // added during the raise: called next time
  });
  second = e.Subscribe([&] { log.push_back(2); });
  e.Invoke();
  EXPECT_EQ(log, (std::vector<int>{1}));
  log.clear();
  // The second raise runs the handler added by the first, and the first handler adds yet another
  // 3. That newest one must wait again, so 3 appears once.
  e.Invoke();
  EXPECT_EQ(log, (std::vector<int>{1, 3}));
}

TEST(Event, HandlerRemovingItselfIsSafe) {
  Event<> e;
  int calls = 0;
  Event<>::Token self = 0;
  self = e.Subscribe([&] {
    ++calls;
    e.Unsubscribe(self);
  });
  e.Invoke();
  e.Invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(e.HasSubscribers());
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST(Event, UnsubscribeAllAndClearRemoveEverySubscriptionOfTheirKind) {
  Event<int> e;
  std::vector<int> log;
  Listener a{&log, 1}, b{&log, 2};
  e.Subscribe(&a, &Listener::On);
  e.Subscribe(&b, &Listener::On);
  e.Subscribe(&a, &Listener::On);
  // Takes away both of a's subscriptions, which surround b's, so the next raise logs b's 201
  // alone.
  e.UnsubscribeAll(&a);
  e.Invoke(1);
  EXPECT_EQ(log, (std::vector<int>{201}));
  e.Clear();
  EXPECT_FALSE(e.HasSubscribers());
}

}  // namespace
}  // namespace eng
