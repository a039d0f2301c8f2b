// The records of one capture, each in the clear and sealed with the vault
// data key: the thought, its files, its todos and awaits, the tag list with
// the tags the capture made and the people rows with the people it made.
// Nothing here is applied yet: the caller hands the records to the vault.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/JSONValue.hpp"
#include "model/Note.hpp"
#include "model/StoredAttachment.hpp"
#include "model/Tag.hpp"
#include "model/TipTapDoc.hpp"
#include "model/Todo.hpp"

namespace vevu {

struct CapturedVevu {
    Note note;
    StoredNote stored;
    std::vector<StoredAttachment> attachments;  // accepted files, in request order
    std::optional<Todo> todo;                   // the todo the thought itself is
    std::optional<StoredTodo> storedTodo;
    std::vector<Todo> moreTodos;  // from the todo lines, in line order
    std::vector<StoredTodo> storedMoreTodos;
    std::vector<Todo> awaits;  // from the await lines, started
    std::vector<StoredTodo> storedAwaits;
    std::vector<Tag> tags;              // the whole tag list: the given tags, then the new ones
    std::vector<StoredTag> storedTags;  // only the new tags
    std::vector<JSONValue> people;      // the given rows, then the rows made here
    std::vector<std::string> warnings;  // one per turned-away file or exceeded limit

    bool operator==(const CapturedVevu&) const = default;
};

}  // namespace vevu
