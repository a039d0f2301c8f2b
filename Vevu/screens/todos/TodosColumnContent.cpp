#include "Vevu/screens/todos/TodosColumnContent.hpp"

#include <algorithm>

#include "Vevu/model/AppModel.hpp"
#include "planning/TodoSearch.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::todos_column {

namespace {

using AssignedTodo = SharedTodoWrites::AssignedTodo;
using Kind = TodosColumnRow::Kind;

bool isDone(const Todo& todo) { return todo.status.rawValue() == "done"; }

// Every term occurs in the title, both folded alike (letter case and
// accents ignored, as the todos' own search does).
bool titleHasEveryTerm(const Todo& todo, const std::vector<std::string>& terms) {
    // The title is folded once for all terms. Terms match as parts of words and in any order:
    // "mil" and "buy" both occur in "Buy milk".
    const std::string title = TodoSearch::fold(todo.title);
    return std::all_of(terms.begin(), terms.end(),
                       [&](const std::string& term) { return title.find(term) != std::string::npos; });
}

// Keeps the pairs whose done state equals `done` and whose title has the terms, in the model's
// order. Without terms the title is not looked at.
std::vector<AssignedTodo> assignedShown(const TodosColumnInput& input, const std::vector<std::string>& terms,
                                        bool done) {
    std::vector<AssignedTodo> kept;
    for (const AssignedTodo& pair : input.assigned) {
        if (isDone(pair.todo) != done) continue;
        if (!terms.empty() && !titleHasEveryTerm(pair.todo, terms)) continue;
        kept.push_back(pair);
    }
    return kept;
}

class Rows {
public:
    explicit Rows(std::vector<TodosColumnRow>& rows) : rows_(rows) {}

    void addRow() { rows_.push_back({.kind = Kind::addRow, .key = "add"}); }
    void heading(const std::string& key, std::string title) {
        rows_.push_back({.kind = Kind::sectionHeading, .key = "heading:" + key, .text = std::move(title)});
    }
    void groupHeader(TodoGroup group) {
        const std::string title(vevu::title(group));
        rows_.push_back({.kind = Kind::groupHeader,
                         .key = "group:" + title,
                         .text = title,
                         .overdue = group == TodoGroup::overdue});
    }
    void shared(const AssignedTodo& pair) {
        rows_.push_back({.kind = Kind::sharedCard,
                         .key = "shared:" + pair.todo.id,
                         .todo = pair.todo,
                         .sharedBrainId = pair.brain ? pair.brain->id : std::string()});
    }
    void proposed(const Todo& todo) {
        rows_.push_back({.kind = Kind::proposedCard, .key = "proposed:" + todo.id, .todo = todo});
    }
    void todo(Todo todo) {
        std::string key = "todo:" + todo.id;
        rows_.push_back({.kind = Kind::todoCard, .key = std::move(key), .todo = std::move(todo)});
    }
    void empty(TodosEmptyState state) {
        // Braced initialisers run from left to right, so the key reads the title before the state
        // is moved.
        rows_.push_back({.kind = Kind::emptyState, .key = "empty:" + state.title, .empty = std::move(state)});
    }

private:
    std::vector<TodosColumnRow>& rows_;
};

void openRows(const TodosColumnInput& input, const std::vector<std::string>& terms, const std::string& query,
              const time::Calendar& calendar, Rows& rows) {
    rows.addRow();
    const std::vector<AssignedTodo> assigned = assignedShown(input, terms, false);
    if (!assigned.empty()) {
        rows.heading("assigned", "Assigned to me");
        for (const AssignedTodo& pair : assigned) rows.shared(pair);
    }
    const TodoLists& shown = *input.shown;
    if (!shown.proposed.empty()) {
        rows.heading("actionable", "This looks actionable");
        rows.proposed(shown.proposed.front());
    }
    // The groups are copies made for the rows: each moves into its row.
    for (TodoGroupRows& group : TodoList::grouped(shown.open, input.now, calendar)) {
        rows.groupHeader(group.group);
        for (Todo& todo : group.todos) rows.todo(std::move(todo));
    }
    if (!terms.empty()) {
        if (assigned.empty() && shown.open.empty() && shown.proposed.empty()) rows.empty(noResults(query));
    } else if (assigned.empty() && shown.open.empty()) {
        rows.empty(nothingToDo());
    }
}

void proposedRows(const TodosColumnInput& input, const std::vector<std::string>& terms, const std::string& query,
                  Rows& rows) {
    for (const Todo& todo : input.shown->proposed) rows.proposed(todo);
    if (!input.shown->proposed.empty()) return;
    rows.empty(terms.empty() ? nothingWaiting() : noResults(query));
}

void doneRows(const TodosColumnInput& input, const std::vector<std::string>& terms, const std::string& query,
              Rows& rows) {
    // Ordered before the cut below, so the 20 kept are the first in that order and not in the
    // model's.
    const std::vector<AssignedTodo> assigned = todo_list_rules::doneSharedOrder(assignedShown(input, terms, true));
    if (!assigned.empty()) {
        rows.heading("assigned", "Assigned to me");
        const std::size_t shown = std::min(assigned.size(), doneAssignedShown);
        for (std::size_t index = 0; index < shown; ++index) rows.shared(assigned[index]);
    }
    const std::vector<Todo>& done = input.shown->done;
    if (!assigned.empty() || !done.empty()) {
        const std::size_t shown = std::min(done.size(), doneOwnShown);
        for (std::size_t index = 0; index < shown; ++index) rows.todo(done[index]);
        return;
    }
    rows.empty(terms.empty() ? nothingDone() : noResults(query));
}

}  // namespace

// The raw value that the settings store is also the visible name, so rewording the label would
// change what a stored filter is matched against.
std::string segmentLabel(TodosFilter filter, std::size_t count) {
    return std::string(todo_list_rules::rawValue(filter)) + " " + std::to_string(count);
}

// Depends on its arguments alone; input.shown must not be null. The terms decide whether this is a
// search, and the trimmed query serves only as the text quoted in "No Results".
TodosColumnContent derive(const TodosColumnInput& input, const time::Calendar& calendar) {
    const std::vector<std::string> terms = TodoSearch::terms(input.searchQuery);
    const std::string query = text::trim(input.searchQuery, text::TrimSet::spacesAndLineEnds);
    TodosColumnContent content{.openCount = input.shown->open.size(),
                               .proposedCount = input.shown->proposed.size(),
                               .doneCount = input.shown->done.size(),
                               .searching = !terms.empty()};
    Rows rows(content.rows);
    switch (input.filter) {
        case TodosFilter::open: openRows(input, terms, query, calendar, rows); break;
        case TodosFilter::proposed: proposedRows(input, terms, query, rows); break;
        case TodosFilter::done: doneRows(input, terms, query, rows); break;
    }
    return content;
}

TodosColumnInput inputFrom(const AppModel& model, const SearchableTodoLists& lists, TodosFilter filter, double now) {
    return TodosColumnInput{.filter = filter,
                            .shown = lists.matching(TodoSearch::terms(model.searchQuery.get())),
                            .assigned = model.sharedTodosAssignedToMe(),
                            .searchQuery = model.searchQuery.get(),
                            .now = now};
}

// The query is part of the title and so of the row's key: another query gives another row.
TodosEmptyState noResults(const std::string& trimmedQuery) {
    return {.icon = "magnifyingglass",
            .title = "No Results for \u201C" + trimmedQuery + "\u201D",
            .description = "Check the spelling or try a new search."};
}

TodosEmptyState nothingToDo() {
    return {.icon = "checkmark.circle",
            .title = "Nothing to do",
            .description = "Add one above, or start a line of a vevu with todo: to make it a todo."};
}

TodosEmptyState nothingWaiting() {
    return {.icon = "sparkles",
            .title = "Nothing waiting",
            .description = "When a vevu looks like a task, it waits here until you decide."};
}

TodosEmptyState nothingDone() {
    return {.icon = "checkmark.circle",
            .title = "Nothing done yet",
            .description = "Finished todos land here. Click the check to reopen one."};
}

}  // namespace vevu::todos_column
