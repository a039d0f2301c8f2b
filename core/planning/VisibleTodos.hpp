// Which todos the lists show. Awaits have lists of their own, and a thought
// that was archived takes its todos out of view, except the todo whose
// completion archived it, so the done list still shows what was done.
#pragma once

#include <vector>

#include "model/Note.hpp"
#include "model/TipTapDoc.hpp"
#include "model/Todo.hpp"

namespace vevu::VaultEdits {

// The note was archived by completing this todo: the todo is done and its
// completion time equals the note's archive time exactly.
[[nodiscard]] bool wasAutoArchived(const Note& note, const Todo& todo);

// The todos of the todo lists and of Today, in their given order: no awaits,
// no todos of a note that is missing from `notes`, and of an archived note
// only the todo that archived it. A note id given twice counts as its last.
[[nodiscard]] std::vector<Todo> visibleTodos(const std::vector<Todo>& todos, const std::vector<Note>& notes);

// The todos still to be done, in their given order: open or proposed, awaits
// left out.
[[nodiscard]] std::vector<Todo> openTodos(const std::vector<Todo>& todos);

}  // namespace vevu::VaultEdits
