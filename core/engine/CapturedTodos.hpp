// The records of a capture filed as todos only: the todos in the clear and
// sealed, and the tags the capture made.
#pragma once

#include <vector>

#include "model/Tag.hpp"
#include "model/Todo.hpp"

namespace vevu {

// What the capture adds to the vault.
struct TodoRecords {
    std::vector<Todo> todos;  // the first todo, then the further ones in line order
    std::vector<StoredTodo> storedTodos;
    std::vector<Tag> newTags;           // the tags made, a parent before its children
    std::vector<StoredTag> storedTags;  // the same tags, sealed

    bool operator==(const TodoRecords&) const = default;
};

// The records with the whole tag list they leave behind.
struct CapturedTodos : TodoRecords {
    std::vector<Tag> tags;  // the given tags, then the new ones

    bool operator==(const CapturedTodos&) const = default;
};

}  // namespace vevu
