// The records of one capture, each in the clear and sealed with the vault
// data key: the thought, its files, its todos and awaits, and the tags and
// people rows the capture made. Nothing here is applied yet: the caller
// hands the records to the vault, or drops them.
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

// What a capture adds to the vault, and nothing it already holds.
struct CaptureRecords {
    Note note;
    StoredNote stored;
    std::vector<StoredAttachment> attachments;  // accepted files, in request order
    std::optional<Todo> todo;                   // the todo the thought itself is
    std::optional<StoredTodo> storedTodo;
    std::vector<Todo> moreTodos;  // from the todo lines, in line order
    std::vector<StoredTodo> storedMoreTodos;
    std::vector<Todo> awaits;  // from the await lines, started
    std::vector<StoredTodo> storedAwaits;
    std::vector<Tag> newTags;           // the tags made, a parent before its children
    std::vector<StoredTag> storedTags;  // the same tags, sealed
    std::vector<JSONValue> newPeople;   // the person rows made, in the order made
    std::vector<std::string> warnings;  // one per turned-away file or exceeded limit

    bool operator==(const CaptureRecords&) const = default;
};

// The records with the whole lists they leave behind.
struct CapturedVevu : CaptureRecords {
    std::vector<Tag> tags;          // the whole tag list: the given tags, then the new ones
    std::vector<JSONValue> people;  // the given rows, then the rows made here

    bool operator==(const CapturedVevu&) const = default;
};

}  // namespace vevu
