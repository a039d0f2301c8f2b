#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "reminders/ReminderCompletions.hpp"
#include "storage/MemorySettingsStore.hpp"

namespace vevu {
namespace {

using Ids = std::vector<std::string>;

TEST(ReminderCompletions, KeepsEachTodoOnceInTheOrderCompleted) {
    MemorySettingsStore defaults;
    ReminderCompletions completions(defaults);
    EXPECT_EQ(completions.ids(), Ids{});
    // The second "td-2" below must not move the id: it keeps the place of its first add, ahead of
    // "td-1".
    completions.add("td-2");
    completions.add("td-1");
    completions.add("td-2");
    // An empty id is dropped without an error and leaves no element behind.
    completions.add("");
    // The two spellings are one character and a letter plus a combining accent, canonically equal
    // in Unicode but different in bytes. They count as one id and the first spelling stays, which
    // a plain byte comparison would not give.
    completions.add("caf\u00E9");
    completions.add("cafe\u0301");
    EXPECT_EQ(completions.ids(), (Ids{"td-2", "td-1", "caf\u00E9"}));
    // Another value over the same store sees the same list.
    EXPECT_EQ(*defaults.value(ReminderCompletions::key),
              JSONValue(JSONArray{JSONValue("td-2"), JSONValue("td-1"), JSONValue("caf\u00E9")}));
    EXPECT_EQ(ReminderCompletions::key, "vevu.local.pendingCompletions");
}

TEST(ReminderCompletions, TakeReturnsTheListAndRemovesTheKey) {
    MemorySettingsStore defaults;
    ReminderCompletions completions(defaults);
    // Taking from a store without the key yields an empty list and must not create the key as a
    // side effect.
    EXPECT_EQ(completions.take(), Ids{});
    EXPECT_FALSE(defaults.value(ReminderCompletions::key));
    completions.add("td-1");
    completions.add("td-2");
    EXPECT_EQ(completions.take(), (Ids{"td-1", "td-2"}));
    EXPECT_FALSE(defaults.value(ReminderCompletions::key));
    EXPECT_EQ(completions.take(), Ids{});
    // The list can be filled again after a take, and clearing removes the key itself instead of
    // storing an empty array.
    completions.add("td-3");
    completions.clear();
    EXPECT_EQ(completions.ids(), Ids{});
    EXPECT_FALSE(defaults.value(ReminderCompletions::key));
}

TEST(ReminderCompletions, AValueOfAnotherTypeReadsAsNoListAndIsReplaced) {
    // One element of the wrong type spoils the whole list: the array of "a" and 1 reads as empty,
    // not as "a".
    for (const JSONValue& stored : {JSONValue("td-1"), JSONValue(3), JSONValue(JSONArray{JSONValue("a"), JSONValue(1)}),
                                    JSONValue(JSONObject{{"td-1", true}})}) {
        MemorySettingsStore defaults;
        defaults.setValue(ReminderCompletions::key, stored);
        ReminderCompletions completions(defaults);
        EXPECT_EQ(completions.ids(), Ids{}) << toJSONText(stored);
        completions.add("td-9");
        EXPECT_EQ(completions.take(), Ids{"td-9"}) << toJSONText(stored);
    }
}

TEST(ReminderCompletions, TodoIdOfACompleteActionComesOnlyFromATodoReminder) {
    const JSONObject info{{"vevu.todoId", "td-1"}, {"vevu.noteId", "note-1"}};
    struct Case {
        const char* requestId;
        JSONObject userInfo;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"vevu.local.td-1", info, "td-1"},
        {"vevu.local.anything", info, "td-1"},  // the user info names the todo
        {"vevu.local.td-1.check-on", info, std::nullopt},
        {"other.td-1", info, std::nullopt},
        {"vevu.local.td-1", {{"vevu.noteId", "note-1"}}, std::nullopt},
        {"vevu.local.td-1", {{"vevu.todoId", ""}}, std::nullopt},
        {"vevu.local.td-1", {{"vevu.todoId", 7}}, std::nullopt},
        {"vevu.local.td-1", {{"vevu.todoId", JSONValue()}}, std::nullopt},
        {"vevu.local.td-1", {{"vevu.todoId", JSONArray{JSONValue("td-1")}}}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReminderCompletions::todoId(c.requestId, c.userInfo), c.expected)
            << c.requestId << " " << toJSONText(JSONValue(c.userInfo));
    }
}

}  // namespace
}  // namespace vevu
