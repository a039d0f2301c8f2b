// Stands in for the todos list until it is built; its rule for the todos
// of a person's or a shared brain's page is already the list's own.
#pragma once

#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/window/placeholders/ScreenPlaceholder.hpp"
#include "model/Todo.hpp"

namespace vevu {

class TodosColumn : public ScreenPlaceholder {
public:
    explicit TodosColumn(AppModel& /*model*/, QWidget* parent = nullptr)
        : ScreenPlaceholder(QStringLiteral("TodosColumn"), parent) {}

    // The todos of a person's or shared brain's page: no awaits, nothing
    // dismissed or proposed; the todos not done by due time (undated last,
    // ties by creation time), then at most 10 done ones, last completed
    // first.
    [[nodiscard]] static std::vector<Todo> personTodos(const std::vector<Todo>& todos);
};

}  // namespace vevu
