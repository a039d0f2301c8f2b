// What the todos column lists under each filter, worked out without
// widgets: the segment counts, the sections, the groups and the empty
// views, with and without a search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Vevu/screens/todos/TodosColumnContent.hpp"
#include "support/TimeFixtures.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu {
namespace todos_column_content_tests {

using fixtures::localMs;
using fixtures::openTodo;
using fixtures::openTodoMadeAt;

using Kind = TodosColumnRow::Kind;

// Nine in the morning at five hours behind UTC, which is New York's offset in December. It must
// match the calendar below, or the day boundaries that separate overdue, today and upcoming would
// shift.
constexpr double now = localMs(2026, 12, 14, 9, 0, -5);
constexpr double hour = 3'600'000.0;

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const time::Calendar& newYork() {
    static const time::Calendar calendar("America/New_York");
    return calendar;
}

Todo todoOf(const std::string& id, TodoStatus status = TodoStatus::open(), std::optional<double> dueAt = {}) {
    Todo todo = openTodoMadeAt(now - hour, id, "Title " + id);
    todo.status = std::move(status);
    todo.dueAt = dueAt;
    if (todo.status.rawValue() == "done") todo.completedAt = now - hour;
    return todo;
}

// Each row as a short text: its key, "!" after an overdue header.
std::vector<std::string> rowsOf(const TodosColumnContent& content) {
    std::vector<std::string> rows;
    for (const TodosColumnRow& row : content.rows) {
        switch (row.kind) {
            case Kind::sectionHeading:
            case Kind::groupHeader: rows.push_back(row.text + (row.overdue ? "!" : "")); break;
            case Kind::emptyState: rows.push_back("empty: " + row.empty.title); break;
            default: rows.push_back(row.key);
        }
    }
    return rows;
}

TodoLists listsOf(std::vector<Todo> open, std::vector<Todo> proposed = {}, std::vector<Todo> done = {}) {
    TodoLists lists;
    lists.open = std::move(open);
    lists.proposed = std::move(proposed);
    lists.done = std::move(done);
    return lists;
}

// Runs the derivation with the fixed time and calendar, so the groups don't depend on when or
// where the tests run. The lists are wrapped as shared and constant, the form the input takes.
TodosColumnContent derived(TodosFilter filter, TodoLists shown,
                           std::vector<SharedTodoWrites::AssignedTodo> assigned = {}, std::string query = {}) {
    return todos_column::derive(TodosColumnInput{.filter = filter,
                                                 .shown = std::make_shared<const TodoLists>(std::move(shown)),
                                                 .assigned = std::move(assigned),
                                                 .searchQuery = std::move(query),
                                                 .now = now},
                                newYork());
}

using Rows = std::vector<std::string>;

TEST(TodosColumnContentTest, OpenFilterListsTheAddRowAssignedTheFirstProposedAndTheGroups) {
    // Counted from 9:00 on the 14th: 30 hours back is 3:00 on the 13th, 2 hours on is 11:00 the
    // same day, and 50 hours on is 11:00 on the 16th.
    const Todo overdue = todoOf("late", TodoStatus::open(), now - 30 * hour);
    const Todo today = todoOf("today", TodoStatus::open(), now + 2 * hour);
    const Todo upcoming = todoOf("soon", TodoStatus::open(), now + 50 * hour);
    const Todo undated = todoOf("whenever");
    const Todo sharedToday = todoOf("shared", TodoStatus::open(), now + hour);
    const Todo sharedDone = todoOf("shared-done", TodoStatus::done());
    const TodosColumnContent content =
        derived(TodosFilter::open,
                listsOf({undated, upcoming, today, overdue},
                        {todoOf("p1", TodoStatus::proposed()), todoOf("p2", TodoStatus::proposed())}),
                {{.brain = nullptr, .todo = sharedToday}, {.brain = nullptr, .todo = sharedDone}});

    EXPECT_EQ(rowsOf(content),
              (Rows{"add", "Assigned to me", "shared:shared", "This looks actionable", "proposed:p1", "Overdue!",
                    "todo:late", "Today", "todo:today", "Upcoming", "todo:soon", "No date", "todo:whenever"}));
    // Assigned todos are never counted.
    EXPECT_EQ(content.openCount, 4u);
    EXPECT_EQ(content.proposedCount, 2u);
    EXPECT_EQ(content.doneCount, 0u);
    EXPECT_EQ(todos_column::segmentLabel(TodosFilter::proposed, content.proposedCount), "Proposed 2");
}

TEST(TodosColumnContentTest, EmptyStatesFollowTheFilterAndTheSearch) {
    const Todo proposed = todoOf("p1", TodoStatus::proposed());
    struct Case {
        const char* name;
        TodosFilter filter;
        TodoLists shown;
        std::string query;
        Rows expected;
    };
    const std::vector<Case> cases{
        {"nothing at all", TodosFilter::open, {}, "", {"add", "empty: Nothing to do"}},
        {"one proposed todo does not stop the open view",
         TodosFilter::open,
         listsOf({}, {proposed}),
         "",
         {"add", "This looks actionable", "proposed:p1", "empty: Nothing to do"}},
        {"a query of spaces is no search", TodosFilter::open, {}, "   ", {"add", "empty: Nothing to do"}},
        {"a search matching nothing",
         TodosFilter::open,
         {},
         "  milk ",
         {"add", "empty: No Results for \u201Cmilk\u201D"}},
        {"a search matching only a proposed todo",
         TodosFilter::open,
         listsOf({}, {proposed}),
         "title",
         {"add", "This looks actionable", "proposed:p1"}},
        {"no proposed todo", TodosFilter::proposed, {}, "", {"empty: Nothing waiting"}},
        {"no proposed todo found", TodosFilter::proposed, {}, "milk", {"empty: No Results for \u201Cmilk\u201D"}},
        {"nothing done", TodosFilter::done, {}, "", {"empty: Nothing done yet"}},
        {"nothing done found", TodosFilter::done, {}, "\tmilk", {"empty: No Results for \u201Cmilk\u201D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rowsOf(derived(c.filter, c.shown, {}, c.query)), c.expected);
    }
    const TodosEmptyState noResults = todos_column::noResults("milk");
    EXPECT_EQ(noResults.icon, "magnifyingglass");
    EXPECT_EQ(noResults.description, "Check the spelling or try a new search.");
}

TEST(TodosColumnContentTest, ProposedFilterListsEveryProposedTodo) {
    // Unlike the open view, which shows just the first one under a heading, this filter lists all
    // three and adds no heading.
    const TodosColumnContent content = derived(
        TodosFilter::proposed, listsOf({}, {todoOf("p1", TodoStatus::proposed()), todoOf("p2", TodoStatus::proposed()),
                                            todoOf("p3", TodoStatus::proposed())}));
    EXPECT_EQ(rowsOf(content), (Rows{"proposed:p1", "proposed:p2", "proposed:p3"}));
    EXPECT_EQ(todos_column::segmentLabel(TodosFilter::proposed, content.proposedCount), "Proposed 3");
}

TEST(TodosColumnContentTest, DoneFilterCapsOwnAtAHundredAndAssignedAtTwentyLastCompletedFirst) {
    TodoLists shown;
    // All 150 share one completion time, so the expected d0 to d99 are the first hundred in input
    // order.
    for (int index = 0; index < 150; ++index)
        shown.done.push_back(todoOf("d" + std::to_string(index), TodoStatus::done()));
    std::vector<SharedTodoWrites::AssignedTodo> assigned;
    for (int index = 0; index < 25; ++index) {
        Todo todo = todoOf("s" + std::to_string(index), TodoStatus::done());
        // s0 was done 25 hours ago and s24 one hour ago, so the result must reverse the input.
        todo.completedAt = now - (25 - index) * hour;  // the last made is the last done
        assigned.push_back({.brain = nullptr, .todo = todo});
    }
    assigned.push_back({.brain = nullptr, .todo = todoOf("open-shared")});

    const TodosColumnContent content = derived(TodosFilter::done, shown, assigned);
    const Rows rows = rowsOf(content);
    ASSERT_EQ(rows.size(), 1u + 20u + 100u);
    EXPECT_EQ(rows[0], "Assigned to me");
    EXPECT_EQ(rows[1], "shared:s24");
    EXPECT_EQ(rows[20], "shared:s5");
    EXPECT_EQ(rows[21], "todo:d0");
    EXPECT_EQ(rows.back(), "todo:d99");
    EXPECT_EQ(todos_column::segmentLabel(TodosFilter::done, content.doneCount), "Done 150");

    SCOPED_TRACE("assigned done todos alone show no empty view");
    EXPECT_EQ(rowsOf(derived(TodosFilter::done, {}, {assigned[0]})), (Rows{"Assigned to me", "shared:s0"}));
}

TEST(TodosColumnContentTest, ASearchKeepsAssignedTodosWhoseTitleHoldsEveryTerm) {
    // The capitals and the accent are there to show that matching ignores both: "milk creme" finds
    // this title, with the terms in the other order too.
    Todo milk = todoOf("milk");
    milk.title = "Buy Crème and MILK";
    Todo bread = todoOf("bread");
    bread.title = "Buy bread";
    const std::vector<SharedTodoWrites::AssignedTodo> assigned{{.brain = nullptr, .todo = milk},
                                                               {.brain = nullptr, .todo = bread}};
    struct Case {
        std::string query;
        Rows expected;
    };
    // For "milk bread" each title holds one term but neither holds both, so nothing is kept and
    // the heading goes as well. "buy" matches both titles and keeps them in their given order.
    for (const Case& c : std::vector<Case>{
             {"milk creme", {"add", "Assigned to me", "shared:milk"}},
             {"buy", {"add", "Assigned to me", "shared:milk", "shared:bread"}},
             {"milk bread", {"add", "empty: No Results for \u201Cmilk bread\u201D"}},
         }) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(rowsOf(derived(TodosFilter::open, {}, assigned, c.query)), c.expected);
    }
}

}  // namespace todos_column_content_tests
}  // namespace vevu
