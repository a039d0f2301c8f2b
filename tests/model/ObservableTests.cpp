/*
 * Checks when an Observable tells its observers about a value, in which order, and what happens
 * when an observer acts on the field during a notification. Observers write into a local list or
 * counter, and comparing the whole list at the end covers order, repeats and missing calls at
 * once. Setting, subscribing, unsubscribing and even destroying the field from inside an observer
 * are covered, as is the store hook, which runs ahead of the observers.
 */
#include "model/Observable.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using vevu::Observable;

TEST(Observable, NotifiesChangesOnly) {
    Observable<std::optional<std::string>> field;
    std::vector<std::optional<std::string>> seen;
    const auto token = field.observe([&](const std::optional<std::string>& value) { seen.push_back(value); });
    // The optional starts out empty, so this store changes nothing and stays silent, like the
    // second "a" and the update that leaves its value alone.
    field.set(std::nullopt);
    field.set("a");
    field.set("a");
    field.update([](std::optional<std::string>& value) { *value += "b"; });
    field.update([](std::optional<std::string>&) {});
    field.unobserve(token);
    field.set("c");
    EXPECT_EQ(seen, (std::vector<std::optional<std::string>>{"a", "ab"}));
    EXPECT_EQ(field.get(), "c");
}

TEST(Observable, ObserversMayChangeTheObserversWhileBeingNotified) {
    Observable<int> field(0);
    std::vector<std::string> calls;
    Observable<int>::Token second = 0;
    const auto first = field.observe([&](int value) {
        calls.push_back("first " + std::to_string(value));
        // The token is read through the reference when the observer runs, by which time the later
        // registration has filled it in.
        field.unobserve(second);  // not called any more, this change included
        (void)field.observe([&](int later) { calls.push_back("added " + std::to_string(later)); });
    });
    second = field.observe([&](int value) { calls.push_back("second " + std::to_string(value)); });
    // The observer added during this round is not told of 1; it first hears 2, after the first
    // observer is gone.
    field.set(1);
    field.unobserve(first);
    field.set(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "added 2"}));
}

TEST(Observable, AnObserverSettingTheValueAgainIsNotifiedOfBoth) {
    Observable<int> field(0);
    std::vector<int> seen;
    (void)field.observe([&](int value) {
        seen.push_back(value);
        // The condition ends the recursion: the nested call arrives with 2 and sets nothing.
        if (value == 1) field.set(2);
    });
    field.set(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(field.get(), 2);
}

TEST(Observable, TheStoreHookRunsAfterEveryStoreAndBeforeTheObservers) {
    Observable<int> field(1);
    std::vector<std::string> calls;
    // The hook is handed the value from before the store, while get() already returns the new one.
    field.setStoreHook(
        [&](int before) { calls.push_back("hook " + std::to_string(before) + "->" + std::to_string(field.get())); });
    (void)field.observe([&](int value) { calls.push_back("observer " + std::to_string(value)); });
    field.set(1);  // equal: the hook alone
    field.set(2);
    // An update that ends where it began, 2 to 2, counts as equal and reaches the hook alone.
    field.update([](int& value) { value = 2; });
    field.modify([](int& value) { value += 1; });
    field.modify([](int&) {});  // in place: always told, unchanged or not
    EXPECT_EQ(calls, (std::vector<std::string>{"hook 1->1", "hook 1->2", "observer 2", "hook 2->2", "hook 2->3",
                                               "observer 3", "hook 3->3", "observer 3"}));
}

// Without operator== an Observable cannot tell an equal store from a change, so even storing
// nullopt over an empty optional notifies.
struct ValueWithoutEquality {
    int n = 0;
};

TEST(Observable, AValueWithoutEqualityNotifiesOnEveryStore) {
    Observable<std::optional<ValueWithoutEquality>> field;
    int told = 0;
    (void)field.observe([&](const auto&) { ++told; });
    field.set(std::nullopt);
    field.set(ValueWithoutEquality{1});
    field.set(ValueWithoutEquality{1});
    EXPECT_EQ(told, 3);
}

TEST(Observable, ANestedChangeReachesEveryObserverBeforeTheOuterOneGoesOn) {
    Observable<int> field(0);
    std::vector<std::string> calls;
    (void)field.observe([&](int value) {
        calls.push_back("a " + std::to_string(value));
        if (value == 1) field.set(2);
    });
    (void)field.observe([&](int value) { calls.push_back("b " + std::to_string(value)); });
    // Observer a hears 1 and sets 2, which runs a full inner round; b therefore hears 2 twice and
    // never 1.
    field.set(1);
    // The outer round goes on with the value as it now stands.
    EXPECT_EQ(calls, (std::vector<std::string>{"a 1", "a 2", "b 2", "b 2"}));
}

TEST(Observable, ASubscriptionCutAfterTheValueIsGoneDoesNothing) {
    std::function<void()> cut;
    {
        Observable<int> field(0);
        // The callable made from the token outlives the field it refers to.
        cut = field.unobserver(field.observe([](int) {}));
    }
    cut();  // under the address sanitizer: no use of the freed value
    SUCCEED();
}

TEST(Observable, AValueDestroyedByItsObserverCallsNoFurtherObserver) {
    auto field = std::make_unique<Observable<int>>(0);
    std::vector<std::string> calls;
    (void)field->observe([&](int) {
        calls.push_back("first");
        // Destroys the field while its own set() is still running, so the round must stop without
        // touching it again.
        field.reset();
    });
    (void)field->observe([&](int) { calls.push_back("second"); });
    field->set(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST(Observable, AnObserverRemovingItselfAndAnotherLeavesTheRestToldOnce) {
    Observable<int> field(0);
    std::vector<std::string> calls;
    Observable<int>::Token self = 0;
    Observable<int>::Token third = 0;
    (void)field.observe([&](int value) { calls.push_back("first " + std::to_string(value)); });
    self = field.observe([&](int value) {
        calls.push_back("second " + std::to_string(value));
        field.unobserve(self);
        field.unobserve(third);
    });
    third = field.observe([&](int value) { calls.push_back("third " + std::to_string(value)); });
    (void)field.observe([&](int value) { calls.push_back("fourth " + std::to_string(value)); });
    // The second observer removes the third before its turn, yet the fourth is neither skipped nor
    // told twice.
    field.set(1);
    field.set(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1", "fourth 1", "first 2", "fourth 2"}));
}

}  // namespace
