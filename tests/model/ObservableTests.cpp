#include "model/Observable.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using vevu::Observable;

TEST(Observable, NotifiesChangesOnly) {
    Observable<std::optional<std::string>> field;
    std::vector<std::optional<std::string>> seen;
    const auto token = field.observe([&](const std::optional<std::string>& value) { seen.push_back(value); });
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
        field.unobserve(second);  // not called any more, this change included
        (void)field.observe([&](int later) { calls.push_back("added " + std::to_string(later)); });
    });
    second = field.observe([&](int value) { calls.push_back("second " + std::to_string(value)); });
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
        if (value == 1) field.set(2);
    });
    field.set(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(field.get(), 2);
}

}  // namespace
