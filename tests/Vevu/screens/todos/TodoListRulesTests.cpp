// The todo lists' pure rules: the filter's stored form, the todos of a
// shared brain's page and the order of the done todos assigned to me.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/todos/TodoListRules.hpp"
#include "Vevu/screens/todos/TodosColumn.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu {
namespace todo_list_rules_tests {

using fixtures::localMs;
using fixtures::openTodo;
using fixtures::openTodoMadeAt;

using todo_list_rules::doneSharedOrder;
using todo_list_rules::filterFromRawValue;
using todo_list_rules::sharedBrainTodos;

struct Made {
    std::string id;
    TodoStatus status = TodoStatus::open();
    std::optional<double> dueAt = std::nullopt;
    double createdAt = 0;
    std::optional<double> completedAt = std::nullopt;
    bool await = false;
};

std::vector<Todo> todosOf(const std::vector<Made>& made) {
    std::vector<Todo> todos;
    for (const Made& each : made) {
        Todo todo = openTodo(each.id, each.id);
        todo.status = each.status;
        todo.dueAt = each.dueAt;
        todo.createdAt = each.createdAt;
        todo.completedAt = each.completedAt;
        // The kind is overwritten only for an await; otherwise the one set by openTodo stays.
        if (each.await) todo.kind = std::string(Todo::awaitKind);
        todos.push_back(todo);
    }
    return todos;
}

std::vector<std::string> idsOf(const std::vector<Todo>& todos) {
    std::vector<std::string> ids;
    for (const Todo& todo : todos) ids.push_back(todo.id);
    return ids;
}

TEST(TodosFilterTest, ReadsOnlyTheExactStoredTexts) {
    struct Case {
        std::string stored;
        std::optional<TodosFilter> filter;
    };
    // Reading is exact: a different case, a trailing space or the empty text gives no filter
    // instead of a near match.
    for (const Case& c : std::vector<Case>{{"Open", TodosFilter::open},
                                           {"Proposed", TodosFilter::proposed},
                                           {"Done", TodosFilter::done},
                                           {"proposed", std::nullopt},
                                           {"open", std::nullopt},
                                           {"Done ", std::nullopt},
                                           {"", std::nullopt},
                                           {"Waiting", std::nullopt}}) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(filterFromRawValue(c.stored), c.filter);
        // The column offers the same reading under its own name, and both must agree on every
        // text.
        EXPECT_EQ(TodosColumn::filterFromRawValue(c.stored), c.filter);
    }
    // Round trip: each filter's stored form must read back as that filter, so changing the
    // spelling on only one side fails here.
    for (const TodosFilter filter : todo_list_rules::allFilters) {
        EXPECT_EQ(filterFromRawValue(todo_list_rules::rawValue(filter)), filter);
    }
}

TEST(SharedBrainTodosTest, KeepsTheListableTodosNotDoneByDueThenTheTenDoneLast) {
    constexpr double nine = 9 * 3'600'000.0;
    constexpr double eight = 8 * 3'600'000.0;
    struct Case {
        const char* name;
        std::vector<Made> todos;
        std::vector<std::string> expected;
    };
    std::vector<Made> twentyFiveDone;
    std::vector<std::string> tenLast;
    // d0 to d24 complete at 1000 to 1024, so a higher index means done later.
    for (int index = 0; index < 25; ++index) {
        twentyFiveDone.push_back(
            {.id = "d" + std::to_string(index), .status = TodoStatus::done(), .completedAt = 1000.0 + index});
    }
    // The ten latest, newest first: d24 down to d15.
    for (int index = 24; index >= 15; --index) tenLast.push_back("d" + std::to_string(index));
    std::vector<Made> withUndated = twentyFiveDone;
    // Placed first on purpose: with no completion time it must still rank behind the 25 dated
    // ones, so the cap of ten drops it.
    withUndated.insert(withUndated.begin(), Made{.id = "never", .status = TodoStatus::done()});
    withUndated.push_back({.id = "open", .createdAt = 5});

    const std::vector<Case> cases{
        {"empty", {}, {}},
        {"awaits, proposed and dismissed never show",
         {{.id = "await", .status = TodoStatus::waiting(), .await = true},
          {.id = "await-done", .status = TodoStatus::done(), .completedAt = 4, .await = true},
          {.id = "proposed", .status = TodoStatus::proposed()},
          {.id = "dismissed", .status = TodoStatus::dismissed()},
          {.id = "kept"}},
         {"kept"}},
        {"waiting and unknown statuses are not done",
         {{.id = "odd", .status = TodoStatus::other("Open"), .createdAt = 2},
          {.id = "waiting", .status = TodoStatus::waiting(), .createdAt = 1}},
         {"waiting", "odd"}},
        {"dated by due time, then undated oldest first",
         {{.id = "undated-new", .createdAt = 20},
          {.id = "nine", .dueAt = nine},
          {.id = "undated-old", .createdAt = 10},
          {.id = "eight", .dueAt = eight}},
         {"eight", "nine", "undated-old", "undated-new"}},
        {"equal ones keep the brain's order",
         {{.id = "b", .dueAt = nine, .createdAt = 3}, {.id = "a", .dueAt = nine, .createdAt = 3}},
         {"b", "a"}},
        {"25 done: the 10 done last, after the open ones", twentyFiveDone, tenLast},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(idsOf(sharedBrainTodos(todosOf(c.todos))), c.expected);
    }

    SCOPED_TRACE("a done todo without a completion time falls out behind ten others");
    std::vector<std::string> expected{"open"};
    expected.insert(expected.end(), tenLast.begin(), tenLast.end());
    EXPECT_EQ(idsOf(sharedBrainTodos(todosOf(withUndated))), expected);
    std::vector<Made> few{{.id = "never", .status = TodoStatus::done()},
                          {.id = "late", .status = TodoStatus::done(), .completedAt = 9}};
    EXPECT_EQ(idsOf(sharedBrainTodos(todosOf(few))), (std::vector<std::string>{"late", "never"}));
}

TEST(DoneSharedOrderTest, PutsTheLastCompletedFirstMissingTimesLastAndKeepsTies) {
    const std::vector<Todo> todos = todosOf({{.id = "none", .status = TodoStatus::done()},
                                             {.id = "early", .status = TodoStatus::done(), .completedAt = 5},
                                             {.id = "tie-1", .status = TodoStatus::done(), .completedAt = 7},
                                             {.id = "late", .status = TodoStatus::done(), .completedAt = 9},
                                             {.id = "tie-2", .status = TodoStatus::done(), .completedAt = 7}});
    std::vector<SharedTodoWrites::AssignedTodo> pairs;
    for (const Todo& todo : todos) pairs.push_back({.brain = nullptr, .todo = todo});
    std::vector<std::string> order;
    for (const auto& pair : doneSharedOrder(pairs)) order.push_back(pair.todo.id);
    EXPECT_EQ(order, (std::vector<std::string>{"late", "tie-1", "tie-2", "early", "none"}));
}

}  // namespace todo_list_rules_tests
}  // namespace vevu
