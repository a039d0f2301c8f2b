// What the todos column shows, worked out from the model's values without a
// widget: the three segment counts and the rows of the selected filter, in
// order, each with a key that stays while the row means the same thing. The
// column only renders this.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/todos/SearchableTodoLists.hpp"
#include "Vevu/screens/todos/TodoListRules.hpp"
#include "planning/TodoList.hpp"
#include "platform/time/Calendar.hpp"
#include "shared/SharedBrainContents.hpp"
#include "shared/SharedTodoWrites.hpp"

namespace vevu {

class AppModel;

// The column's inputs: the lists after the search (shared: without a search
// they are the column's whole lists), the assigned pairs in the model's
// order, and the query as typed.
struct TodosColumnInput {
    TodosFilter filter = TodosFilter::open;
    std::shared_ptr<const TodoLists> shown = std::make_shared<const TodoLists>();
    std::vector<SharedTodoWrites::AssignedTodo> assigned;
    std::string searchQuery;
    double now = 0;
};

// A view in place of a list: an icon of the kit's set, a title and a
// sentence.
struct TodosEmptyState {
    std::string icon;
    std::string title;
    std::string description;

    bool operator==(const TodosEmptyState&) const = default;
};

struct TodosColumnRow {
    enum class Kind { addRow, sectionHeading, groupHeader, sharedCard, proposedCard, todoCard, emptyState };

    Kind kind = Kind::addRow;
    std::string key{};
    std::string text{};    // a heading's or header's title
    bool overdue = false;  // a header drawn in red
    std::optional<Todo> todo{};
    std::string sharedBrainId{};  // a shared card's brain
    TodosEmptyState empty{};
};

struct TodosColumnContent {
    std::size_t openCount = 0;
    std::size_t proposedCount = 0;
    std::size_t doneCount = 0;
    bool searching = false;
    std::vector<TodosColumnRow> rows{};
};

namespace todos_column {

inline constexpr std::size_t doneOwnShown = 100;
inline constexpr std::size_t doneAssignedShown = 20;

// The segment's label: "Open 3".
[[nodiscard]] std::string segmentLabel(TodosFilter filter, std::size_t count);

[[nodiscard]] TodosColumnContent derive(const TodosColumnInput& input, const time::Calendar& calendar);

// The input as the model holds it now, the own todos searched in `lists`
// (worked out from the model's todos as they are now). The assigned pairs
// point into the model's shared brains: use them before the model changes
// again.
[[nodiscard]] TodosColumnInput inputFrom(const AppModel& model, const SearchableTodoLists& lists, TodosFilter filter,
                                         double now);

// The empty views' texts, shared with the gallery and the tests.
[[nodiscard]] TodosEmptyState noResults(const std::string& trimmedQuery);
[[nodiscard]] TodosEmptyState nothingToDo();
[[nodiscard]] TodosEmptyState nothingWaiting();
[[nodiscard]] TodosEmptyState nothingDone();

}  // namespace todos_column
}  // namespace vevu
