#include "writes/TodoItems.hpp"

#include "model/VevuIds.hpp"

namespace vevu::TodoItems {

std::vector<TodoItem> markDone(std::vector<TodoItem> items) {
    for (TodoItem& item : items) item.done = true;
    return items;
}

std::vector<TodoItem> cloneForRepeat(const std::vector<TodoItem>& items) {
    std::vector<TodoItem> fresh;
    fresh.reserve(items.size());
    for (const TodoItem& item : items) {
        TodoItem copy;
        copy.id = VevuIds::newId("todo-item");
        copy.title = item.title;
        copy.done = false;
        copy.dueAt = item.dueAt;
        if (item.dueAt) copy.dateOnly = item.dateOnly;
        fresh.push_back(std::move(copy));
    }
    return fresh;
}

}  // namespace vevu::TodoItems
