// Rules over a todo's checklist items and over todo templates as values:
// cleaning what an editor hands over, ticking off, copying for the next
// occurrence, progress, turning a template into a todo's title and items,
// and the order templates are listed in. None fails.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/TodoItem.hpp"
#include "model/TodoTemplate.hpp"

namespace vevu::TodoItems {

// The items in order, each done.
[[nodiscard]] std::vector<TodoItem> markDone(std::vector<TodoItem> items);

// Fresh items for the next occurrence of a repeating todo, in order: a new
// "todo-item" id each, the same title and due time, not done, the whole-day
// flag only along with a due time, and no outside id (the copy is not the
// outside service's item).
[[nodiscard]] std::vector<TodoItem> cloneForRepeat(const std::vector<TodoItem>& items);

// The items as stored, in order: titles trimmed, items with a blank title
// dropped, an empty id replaced by a new "todo-item" id (others kept as they
// are), a due time kept only when after 1970 (with its whole-day flag), and
// an outside id kept only when it is a Todoist item's ("todoist:...").
[[nodiscard]] std::vector<TodoItem> normalize(const std::vector<TodoItem>& items);

// Template items as stored: titles trimmed, blank ones dropped, an empty id
// replaced by a new "todo-tpl-item" id.
[[nodiscard]] std::vector<TodoTemplateItem> normalize(const std::vector<TodoTemplateItem>& items);

struct Progress {
    std::size_t done = 0;
    std::size_t total = 0;

    friend bool operator==(const Progress&, const Progress&) = default;
};

// The items with a title that is not blank, and how many of them are done.
[[nodiscard]] Progress progress(const std::vector<TodoItem>& items);

struct Applied {
    std::string title;
    std::vector<TodoItem> items;
};

// What a todo made from the template starts with: the template's trimmed
// title, or its trimmed name when the title is blank, and a new open item
// (new id, trimmed title, nothing else) per template item that is not blank.
[[nodiscard]] Applied apply(const TodoTemplate& todoTemplate);

// The templates in the order they are listed: by name as the user's locale
// sorts (case and accents counting), equal names the most recently changed
// first.
[[nodiscard]] std::vector<TodoTemplate> sorted(std::vector<TodoTemplate> templates);

}  // namespace vevu::TodoItems
