// Rules over a todo's checklist items as values.
#pragma once

#include <vector>

#include "model/TodoItem.hpp"

namespace vevu::TodoItems {

// The items in order, each done.
[[nodiscard]] std::vector<TodoItem> markDone(std::vector<TodoItem> items);

// Fresh items for the next occurrence of a repeating todo, in order: a new
// "todo-item" id each, the same title and due time, not done, the whole-day
// flag only along with a due time, and no outside id (the copy is not the
// outside service's item).
[[nodiscard]] std::vector<TodoItem> cloneForRepeat(const std::vector<TodoItem>& items);

}  // namespace vevu::TodoItems
