// The line under a thought that adds a todo linked to it: a plus and a
// frameless field of its own, empty when made.
#pragma once

#include "kit/AddItemRow.hpp"

namespace vevu {

class AddThoughtTodoField : public AddItemRow {
public:
    explicit AddThoughtTodoField(AddAction add, QWidget* parent = nullptr);

    [[nodiscard]] QString text() const;
};

}  // namespace vevu
