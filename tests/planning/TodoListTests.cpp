// Sorting todos into lists and due-day groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "planning/TodoList.hpp"
#include "planning/TodoMeta.hpp"
#include "support/NoteFixtures.hpp"
#include "support/TimeFixtures.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu {
namespace {

using fixtures::localMs;
using fixtures::newYork;
using fixtures::openTodo;

Todo todoWith(std::string id, std::string status, std::optional<double> dueAt, double createdAt = 0) {
    Todo todo = openTodo(std::move(id));
    todo.status = TodoStatus::fromRawValue(std::move(status));
    todo.dueAt = dueAt;
    todo.createdAt = createdAt;
    return todo;
}

// The row carries its own now because some cases play in June and others on the day the clocks
// change.
struct GroupCase {
    const char* name;
    const char* status;
    std::optional<double> dueAt;
    double now;
    TodoGroup group;
    bool overdue;
};

class DueGroups : public ::testing::TestWithParam<GroupCase> {};

TEST_P(DueGroups, PlaceTheTodoAndMarkItOverdue) {
    const GroupCase& c = GetParam();
    const Todo todo = todoWith("todo-1", c.status, c.dueAt);
    EXPECT_EQ(TodoList::group(todo, c.now, newYork()), c.group) << c.name;
    EXPECT_EQ(TodoMeta::isOverdue(todo, c.now, newYork()), c.overdue) << c.name;
}

// Wednesday 11 June 2025, 15:00 in New York.
constexpr double kAfternoon = localMs(2025, 6, 11, 15, 0, -4);
// Sunday 9 March 2025, the day New York moves its clocks forward.
constexpr double kSpringNoon = localMs(2025, 3, 9, 12, 0, -4);

INSTANTIATE_TEST_SUITE_P(
    Cases, DueGroups,
    ::testing::Values(
        GroupCase{"no due time", "open", std::nullopt, kAfternoon, TodoGroup::undated, false},
        GroupCase{"a minute before today", "open", localMs(2025, 6, 10, 23, 59, -4), kAfternoon, TodoGroup::overdue,
                  true},
        GroupCase{"a minute into today", "open", localMs(2025, 6, 11, 0, 1, -4), kAfternoon, TodoGroup::today, false},
        GroupCase{"earlier today", "open", localMs(2025, 6, 11, 14, 0, -4), kAfternoon, TodoGroup::today, false},
        GroupCase{"tomorrow", "open", localMs(2025, 6, 12, 0, 0, -4), kAfternoon, TodoGroup::upcoming, false},
        GroupCase{"waiting since last week", "waiting", localMs(2025, 6, 4, 9, 0, -4), kAfternoon, TodoGroup::upcoming,
                  false},
        GroupCase{"done yesterday", "done", localMs(2025, 6, 10, 9, 0, -4), kAfternoon, TodoGroup::upcoming, false},
        GroupCase{"proposed yesterday", "proposed", localMs(2025, 6, 10, 9, 0, -4), kAfternoon, TodoGroup::upcoming,
                  false},
        GroupCase{"a status that only looks open", "Open", localMs(2025, 6, 10, 9, 0, -4), kAfternoon,
                  TodoGroup::upcoming, false},
        GroupCase{"done today", "done", localMs(2025, 6, 11, 9, 0, -4), kAfternoon, TodoGroup::today, false},
        GroupCase{"before the short day began", "open", localMs(2025, 3, 8, 23, 59, -5), kSpringNoon,
                  TodoGroup::overdue, true},
        GroupCase{"in the short day's first hour", "open", localMs(2025, 3, 9, 0, 30, -5), kSpringNoon,
                  TodoGroup::today, false},
        GroupCase{"the short day's last minute", "open", localMs(2025, 3, 9, 23, 59, -4), kSpringNoon, TodoGroup::today,
                  false}));

// The calendar passed in decides what today is, not the offset used to build the times.
TEST(DueGroups, TodayIsTheCalendarsDay) {
    // 22:00 in New York is already Thursday in Berlin.
    const time::Calendar berlin("Europe/Berlin");
    const Todo todo = todoWith("todo-1", "open", localMs(2025, 6, 11, 9, 0, -4));
    const double lateEvening = localMs(2025, 6, 11, 22, 0, -4);
    EXPECT_EQ(TodoList::group(todo, lateEvening, newYork()), TodoGroup::today);
    EXPECT_EQ(TodoList::group(todo, lateEvening, berlin), TodoGroup::overdue);
}

// The title doubles as the raw value, so changing a title also changes which text can be read
// back.
TEST(TodoGroupTitles, AreTheirRawValues) {
    const std::pair<TodoGroup, const char*> cases[] = {{TodoGroup::overdue, "Overdue"},
                                                       {TodoGroup::today, "Today"},
                                                       {TodoGroup::upcoming, "Upcoming"},
                                                       {TodoGroup::undated, "No date"}};
    for (const auto& [group, text] : cases) {
        EXPECT_EQ(title(group), text);
        EXPECT_EQ(todoGroupFromRawValue(text), group);
    }
    // Matching is exact: neither another letter case nor the name of the enumerator is accepted.
    // The undated group is read from "No date".
    EXPECT_EQ(todoGroupFromRawValue("today"), std::nullopt);
    EXPECT_EQ(todoGroupFromRawValue("Undated"), std::nullopt);
}

TEST(TodoOrder, DueTimeFirstElseNewestCreated) {
    const Todo early = todoWith("early", "open", 100, 1);
    const Todo late = todoWith("late", "open", 200, 2);
    const Todo undatedOld = todoWith("undated-old", "open", std::nullopt, 3);
    const Todo undatedNew = todoWith("undated-new", "open", std::nullopt, 4);
    EXPECT_TRUE(TodoList::order(early, late));
    EXPECT_FALSE(TodoList::order(late, early));
    EXPECT_FALSE(TodoList::order(early, early));
    EXPECT_TRUE(TodoList::order(undatedNew, undatedOld));
    // Against an undated todo even a dated one goes by creation time.
    EXPECT_TRUE(TodoList::order(undatedOld, late));
    EXPECT_FALSE(TodoList::order(late, undatedOld));
}

// On a mixed list the order above runs in a circle (a before b before c
// before a), which a sort must never be given. `sorted` puts dated todos
// first and gives one answer for every arrangement of the input.
TEST(TodoOrder, SortedIsOneAnswerForAMixedList) {
    // a goes before b because 3 is newer than 2, b before c because 2 is newer than 1, and c
    // before a because it is due at 100 and not 200.
    const Todo a = todoWith("a", "open", 200, 3);
    const Todo b = todoWith("b", "open", std::nullopt, 2);
    const Todo c = todoWith("c", "open", 100, 1);
    // Confirms that the circle exists. Without it the loop below would pass without testing the
    // hard case.
    ASSERT_TRUE(TodoList::order(a, b) && TodoList::order(b, c) && TodoList::order(c, a));

    std::vector<Todo> input{a, b, c};
    // next_permutation returns false once it has passed the last arrangement, so starting from the
    // lowest one is what makes the loop visit all six.
    std::sort(input.begin(), input.end(), [](const Todo& x, const Todo& y) { return x.id < y.id; });
    do {
        EXPECT_EQ(fixtures::ids(TodoList::sorted(input)), (std::vector<std::string>{"c", "a", "b"}));
    } while (
        std::next_permutation(input.begin(), input.end(), [](const Todo& x, const Todo& y) { return x.id < y.id; }));
}

// A NaN compares false with everything, so a plain less-than would treat it as equal to every
// other time and break the order of the rest. It needs a fixed place of its own.
TEST(TodoOrder, SortedKeepsTiesAndCopesWithTimesThatAreNotNumbers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Todo> todos{todoWith("tie-1", "open", 100),
                                  todoWith("odd", "open", nan),
                                  todoWith("first", "open", 50),
                                  todoWith("tie-2", "open", 100),
                                  todoWith("new", "open", std::nullopt, 9),
                                  todoWith("odd-created", "open", std::nullopt, nan),
                                  todoWith("old", "open", std::nullopt, 1)};
    EXPECT_EQ(fixtures::ids(TodoList::sorted(todos)),
              (std::vector<std::string>{"first", "tie-1", "tie-2", "odd", "odd-created", "new", "old"}));
}

// The input mixes the groups and reverses the order inside them, so both the sequence of groups
// and the sorting within each are checked. Dated groups run from the earliest due time, the
// undated group from the newest.
TEST(GroupedTodos, ComeInGroupOrderEachSorted) {
    const std::vector<Todo> todos{
        todoWith("upcoming-late", "open", localMs(2025, 6, 20, 9, 0, -4)),
        todoWith("undated-old", "open", std::nullopt, 1),
        todoWith("today", "open", localMs(2025, 6, 11, 18, 0, -4)),
        todoWith("overdue-recent", "open", localMs(2025, 6, 10, 9, 0, -4)),
        todoWith("upcoming-soon", "open", localMs(2025, 6, 12, 9, 0, -4)),
        todoWith("undated-new", "open", std::nullopt, 2),
        todoWith("overdue-old", "open", localMs(2025, 6, 1, 9, 0, -4)),
    };
    const std::vector<TodoGroupRows> groups = TodoList::grouped(todos, kAfternoon, newYork());
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].group, TodoGroup::overdue);
    EXPECT_EQ(fixtures::ids(groups[0].todos), (std::vector<std::string>{"overdue-old", "overdue-recent"}));
    EXPECT_EQ(groups[1].group, TodoGroup::today);
    EXPECT_EQ(fixtures::ids(groups[1].todos), (std::vector<std::string>{"today"}));
    EXPECT_EQ(groups[2].group, TodoGroup::upcoming);
    EXPECT_EQ(fixtures::ids(groups[2].todos), (std::vector<std::string>{"upcoming-soon", "upcoming-late"}));
    EXPECT_EQ(groups[3].group, TodoGroup::undated);
    EXPECT_EQ(fixtures::ids(groups[3].todos), (std::vector<std::string>{"undated-new", "undated-old"}));
}

TEST(GroupedTodos, LeaveOutEmptyGroups) {
    EXPECT_TRUE(TodoList::grouped({}, kAfternoon, newYork()).empty());
    const std::vector<TodoGroupRows> groups = TodoList::grouped(
        {todoWith("a", "open", std::nullopt, 1), todoWith("b", "open", std::nullopt, 2)}, kAfternoon, newYork());
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].group, TodoGroup::undated);
    EXPECT_EQ(fixtures::ids(groups[0].todos), (std::vector<std::string>{"b", "a"}));
}

// The open and proposed lists keep their input order; only the done list is sorted.
TEST(TodoLists, SplitVisibleTodosByStatusWithTheNewestDoneFirst) {
    Note archived = fixtures::blankNote("note-archived");
    archived.archivedAt = 500;
    const std::vector<Note> notes{fixtures::blankNote("note-open"), archived};

    // completedAt and updatedAt are set separately because the done list sorts by completion and
    // uses the update time only when there is no completion.
    auto done = [](std::string id, std::optional<double> completedAt, double updatedAt) {
        Todo todo = todoWith(std::move(id), "done", std::nullopt);
        todo.completedAt = completedAt;
        todo.updatedAt = updatedAt;
        return todo;
    };
    // Its status is open, so only the kind keeps it out of the open list.
    Todo await = todoWith("await", "open", std::nullopt);
    await.kind = "await";
    Todo hidden = todoWith("hidden", "open", std::nullopt);
    hidden.noteId = "note-archived";
    Todo archiving = done("archiving", 500, 500);
    archiving.noteId = "note-archived";
    // A link to a note that is not archived hides nothing.
    Todo linked = todoWith("linked", "proposed", std::nullopt);
    linked.noteId = "note-open";

    const std::vector<Todo> todos{todoWith("open-1", "open", std::nullopt),
                                  done("yesterday", 100, 900),
                                  await,
                                  linked,
                                  done("no-completion", std::nullopt, 300),
                                  hidden,
                                  todoWith("waiting", "waiting", std::nullopt),
                                  done("tie-1", 200, 0),
                                  archiving,
                                  todoWith("open-2", "open", std::nullopt),
                                  done("tie-2", 200, 0),
                                  todoWith("proposed", "proposed", std::nullopt)};
    const TodoLists lists = TodoList::lists(todos, notes);
    EXPECT_EQ(fixtures::ids(lists.open), (std::vector<std::string>{"open-1", "open-2"}));
    EXPECT_EQ(fixtures::ids(lists.proposed), (std::vector<std::string>{"linked", "proposed"}));
    // The times used are 500, 300, 200, 200 and 100. "no-completion" takes its 300 from updatedAt,
    // while "yesterday" stays last with 100 although it was updated at 900. The two ties keep
    // their input order.
    EXPECT_EQ(fixtures::ids(lists.done),
              (std::vector<std::string>{"archiving", "no-completion", "tie-1", "tie-2", "yesterday"}));
}

}  // namespace
}  // namespace vevu
