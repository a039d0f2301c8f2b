#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/TipTapDoc.hpp"
#include "shared/SharedTodoWrites.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu {
namespace {

using SharedTodoWrites::Dropped;

const VaultSnapshot assignedRows = VaultSnapshot::fromJSONText(R"({"todos":[
    "t-text", 9, {"assigneeAccountId":"a"},
    {"id":"t-1","assigneeAccountId":"a"},
    {"id":"t-2","assigneeAccountId":""},
    {"id":"t-3","assigneeAccountId":["a"]},
    {"id":"t-4"},
    {"id":"t-dup","assigneeAccountId":"first"},
    {"id":"t-dup","assigneeAccountId":"second"},
    {"id":"t-gone","assigneeAccountId":"a"},
    {"id":"t-caf\u00e9","assigneeAccountId":"c"}
  ],"deletedTodos":[{"id":"t-gone","deletedAt":1}]})");

// The map takes no notice of tombstones, so t-gone keeps its entry, and a later row of an id
// overwrites an earlier one: t-dup ends as "second". An empty or non-text assignee gives no entry.
TEST(SharedTodoAssignees, MapEveryRowWithANonEmptyAssigneeTheLastRowWinning) {
    const SharedTodoWrites::Assignees map = SharedTodoWrites::assignees(assignedRows);
    EXPECT_EQ(map, (SharedTodoWrites::Assignees{
                       {"t-1", "a"}, {"t-dup", "second"}, {"t-gone", "a"}, {canonicalText("t-caf\u00e9"), "c"}}));
}

// The single lookup differs from the map on the same rows: t-dup gives "first" and the tombstoned
// t-gone gives nothing. The last id spells its accent as a letter plus a combining mark, yet finds
// the row stored with the single character.
TEST(SharedTodoAssignees, OneAssigneeHonoursTombstonesAndTakesTheFirstRow) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"t-1", "a"},       {"t-2", std::nullopt},    {"t-3", std::nullopt}, {"t-4", std::nullopt},
        {"t-dup", "first"}, {"t-gone", std::nullopt}, {"t-9", std::nullopt}, {"t-cafe\u0301", "c"},
    };
    for (const auto& [id, account] : cases) EXPECT_EQ(SharedTodoWrites::assignee(id, assignedRows), account) << id;
}

// An opened brain holding the todos, each assigned as given (none: not at
// all).
SharedBrainContents brainOf(std::string id, const std::vector<std::pair<Todo, std::optional<std::string>>>& todos) {
    SharedBrainContents brain;
    brain.id = std::move(id);
    for (const auto& [todo, account] : todos) {
        brain.todos.push_back(todo);
        // Keyed by the canonical id, the form the map of assignees() has, so lookups agree however
        // an accent is spelled.
        if (account) brain.assignees[canonicalText(todo.id)] = *account;
    }
    return brain;
}

// The note id is set so that a test can tell whether a result kept it or cleared it.
Todo todo(std::string id, std::optional<std::string> kind = std::nullopt) {
    Todo t = fixtures::openTodo(std::move(id));
    t.noteId = "note-1";
    t.kind = std::move(kind);
    return t;
}

// Two brains with one near miss each way: another account, no assignee, and "Me", which must not
// match "me" because account ids compare by exact case.
std::vector<SharedBrainContents> brains() {
    Todo done = todo("t-done");
    done.status = TodoStatus::done();
    return {
        brainOf("s1", {{todo("t-1"), "me"},
                       {todo("t-2"), "other"},
                       {todo("t-3"), std::nullopt},
                       {todo("t-await", "await"), "me"},
                       {done, "me"}}),
        brainOf("s2", {{todo("t-4", "task"), "me"}, {todo("t-5"), "Me"}}),
    };
}

TEST(SharedTodoAssignees, ReminderTodosAreMineWithoutTheirNote) {
    const std::vector<Todo> reminders = SharedTodoWrites::reminderTodos(brains(), "me");
    EXPECT_EQ(fixtures::ids(reminders), (std::vector<std::string>{"t-1", "t-await", "t-done", "t-4"}));
    for (const Todo& t : reminders) EXPECT_EQ(t.noteId, std::nullopt) << t.id;
    for (const std::optional<std::string>& nobody : {std::optional<std::string>(), std::optional<std::string>("")}) {
        EXPECT_TRUE(SharedTodoWrites::reminderTodos(brains(), nobody).empty());
    }
}

TEST(SharedTodoAssignees, AssignedToMeLeavesOutAwaitsAndKeepsEachTodosBrain) {
    const std::vector<SharedBrainContents> opened = brains();
    const std::vector<SharedTodoWrites::AssignedTodo> assigned = SharedTodoWrites::assignedToMe(opened, "me");
    ASSERT_EQ(assigned.size(), 3u);
    EXPECT_EQ(assigned[0].todo, opened[0].todos[0]);  // unchanged, note included
    EXPECT_EQ(assigned[0].brain, &opened[0]);
    EXPECT_EQ(assigned[1].todo.id, "t-done");
    EXPECT_EQ(assigned[1].brain, &opened[0]);
    EXPECT_EQ(assigned[2].todo.id, "t-4");
    EXPECT_EQ(assigned[2].brain, &opened[1]);
    EXPECT_TRUE(SharedTodoWrites::assignedToMe(opened, "").empty());
    EXPECT_TRUE(SharedTodoWrites::assignedToMe(opened, std::nullopt).empty());
}

TEST(SharedTodoNotices, QuoteTheTitleOrSayATodo) {
    const std::vector<std::pair<Dropped, std::optional<std::string>>> cases = {
        {Dropped::reassigned("t", "Water"),
         "\u201CWater\u201D was reassigned before your change synced, so it wasn't changed."},
        {Dropped::reassigned("t", std::nullopt),
         "\u201CA todo\u201D was reassigned before your change synced, so it wasn't changed."},
        {Dropped::newerEdit("t", ""), "\u201C\u201D was changed on another device, so your check wasn't sent."},
        {Dropped::newerEdit("t", std::nullopt),
         "\u201CA todo\u201D was changed on another device, so your check wasn't sent."},
        {Dropped::deleted("t"), std::nullopt},
        {Dropped::already("t"), std::nullopt},
    };
    for (const auto& [dropped, notice] : cases) {
        EXPECT_EQ(SharedTodoWrites::notice(dropped), notice);
        EXPECT_EQ(dropped.todoId(), "t");
    }
}

// A missing title and a present one count as different, and so do two cases that carry the same id
// and title.
TEST(SharedTodoNotices, DroppedCompareByCaseIdAndTitle) {
    EXPECT_EQ(Dropped::reassigned("t", std::nullopt), Dropped::reassigned("t", std::nullopt));
    EXPECT_EQ(Dropped::newerEdit("t", "A"), Dropped::newerEdit("t", "A"));
    EXPECT_NE(Dropped::newerEdit("t", "A"), Dropped::newerEdit("t", "B"));
    EXPECT_NE(Dropped::newerEdit("t", "A"), Dropped::newerEdit("t", std::nullopt));
    EXPECT_NE(Dropped::newerEdit("t", "A"), Dropped::reassigned("t", "A"));
    EXPECT_NE(Dropped::deleted("t"), Dropped::already("t"));
    EXPECT_NE(Dropped::deleted("t"), Dropped::deleted("u"));
}

}  // namespace
}  // namespace vevu
