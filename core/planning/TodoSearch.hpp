// The todo screen's search field. The query becomes terms; a todo matches
// when every term occurs somewhere in its texts: its title, its checklist
// item titles, its tags' names and the names of the people linked to its
// note. Letter case and accents are ignored on both sides.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/Note.hpp"
#include "model/Tag.hpp"
#include "model/TipTapDoc.hpp"
#include "model/Todo.hpp"
#include "model/TodoItem.hpp"
#include "people/VaultPerson.hpp"

namespace vevu {

// Opened checklists by todo id.
using TodoItemsById = std::unordered_map<std::string, std::vector<TodoItem>>;

namespace TodoSearch {

// The query split at white space, each piece without its leading "#" and
// "@" marks (so "#work" and "@Zoë" search for the bare names) and folded;
// empty pieces are dropped, repeats kept. No term means no search.
[[nodiscard]] std::vector<std::string> terms(std::string_view query);

// The todos that match every term of the query, in their given order; all of
// them when the query has no term. A todo's own people are not searched,
// nor its note's text; a missing tag, person, note or checklist adds no text.
[[nodiscard]] std::vector<Todo> filter(const std::vector<Todo>& todos, std::string_view query,
                                       const TodoItemsById& items, const std::vector<Tag>& tags,
                                       const std::vector<VaultPerson>& people, const std::vector<Note>& notes);

// Trimmed, decomposed, nonspacing marks removed, lower-cased: "  Crème "
// gives "creme".
[[nodiscard]] std::string fold(std::string_view text);

// The text without its nonspacing marks.
[[nodiscard]] std::string strippingMarks(std::string_view text);

}  // namespace TodoSearch
}  // namespace vevu
