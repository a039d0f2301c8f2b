// The records of a capture filed as todos only: the todos in the clear and
// sealed, and the tag list with the tags the capture made.
#pragma once

#include <vector>

#include "model/Tag.hpp"
#include "model/Todo.hpp"

namespace vevu {

struct CapturedTodos {
    std::vector<Todo> todos;  // the first todo, then the further ones in line order
    std::vector<StoredTodo> storedTodos;
    std::vector<Tag> tags;              // the whole tag list: the given tags, then the new ones
    std::vector<StoredTag> storedTags;  // only the new tags

    bool operator==(const CapturedTodos&) const = default;
};

}  // namespace vevu
