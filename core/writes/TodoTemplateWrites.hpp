// The todo templates of a vault and the writes of checklists: listing,
// making, changing and deleting templates, making a todo from a template,
// and replacing a todo's checklist.
//
// Templates live only as raw rows in `todoTemplates` (each a sealed template
// in JSON form), so a change rebuilds its row in place, keeping keys this
// build does not read, and a deletion leaves a tombstone in
// `deletedTodoTemplates`.
//
// Each write takes the snapshot by value and returns the changed copy, or
// throws (TodoTemplateError, VaultWriteError, an opening or sealing error,
// JSONEncodeError for a `now` that is not finite) and leaves the caller's
// snapshot as it was. Every time stamped is `now` cut to whole milliseconds.
#pragma once

#include <string_view>
#include <vector>

#include "crypto/VaultEnvelope.hpp"
#include "model/Tag.hpp"
#include "model/TodoItem.hpp"
#include "model/TodoTemplate.hpp"
#include "model/VaultSnapshot.hpp"
#include "platform/time/Calendar.hpp"
#include "writes/NoteWrites.hpp"

namespace vevu::VaultWrites {

// The templates that read and open, in row order; rows that do not read or
// open, and those behind a tombstone, are left out. A template whose item
// list does not open is listed without items. Never throws.
[[nodiscard]] std::vector<TodoTemplate> todoTemplates(const VaultSnapshot& snapshot, const SymmetricKey& key);

struct MadeTodoTemplate {
    VaultSnapshot snapshot;
    TodoTemplate todoTemplate;
};

// A new template without items, named and titled with the trimmed name,
// appended to `todoTemplates`. A blank name is refused.
[[nodiscard]] MadeTodoTemplate createTodoTemplate(std::string_view name, VaultSnapshot snapshot,
                                                  const SymmetricKey& key, double now);

// The listed template of the id with a new trimmed name, title (the name
// when blank) and cleaned items (TodoItems::normalize), stamped and sealed
// again. Nothing changes when those equal what it holds. A blank name, or an
// id not listed, is refused; so is a change to a template whose item list
// does not open here, which would be sealed over with what this device
// could not read (JSONDecodeError at "items").
[[nodiscard]] VaultSnapshot updateTodoTemplate(std::string_view templateId, std::string_view name,
                                               std::string_view title, const std::vector<TodoTemplateItem>& items,
                                               VaultSnapshot snapshot, const SymmetricKey& key, double now);

// Every raw row of the id removed, unopened, and one tombstone added (an
// older one of the id replaced). Refused when no raw row has the id, even if
// a tombstone for it exists.
[[nodiscard]] VaultSnapshot deleteTodoTemplate(std::string_view templateId, VaultSnapshot snapshot, double now);

// A new open todo in the brain with the template's title and items
// (TodoItems::apply), carrying the tags its title mentions that resolve
// among `tags` (none is made; mentions stay in the title). The title is read
// in `calendar`. Refused in a shared brain.
[[nodiscard]] MadeTodo createTodo(const TodoTemplate& todoTemplate, std::string_view brainId,
                                  const std::vector<Tag>& tags, VaultSnapshot snapshot, const SymmetricKey& key,
                                  double now, const time::Calendar& calendar);

// The todo's checklist replaced by the cleaned items (no envelope when none
// is left), the todo stamped, and its thought, when in the snapshot, stamped
// too. Items equal to those it holds change nothing. A checklist that does
// not open here is never sealed over: that is refused (JSONDecodeError at
// "items") rather than lose it.
[[nodiscard]] VaultSnapshot setTodoItems(std::string_view todoId, const std::vector<TodoItem>& items,
                                         VaultSnapshot snapshot, const SymmetricKey& key, double now);

}  // namespace vevu::VaultWrites
