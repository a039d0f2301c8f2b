// The todo screens' lists (open, proposed, done) together with the text each
// todo is searched in, worked out once per change of what the search reads,
// so that a keystroke in the search field only compares.
//
// The result is exactly TodoSearch::filter over each list: a todo matches
// when every term occurs in one of its texts (its title, its checklist item
// titles, its tags' names, the names of the people linked to its note),
// each folded the way the search folds them. A todo's texts are kept in one
// string, separated by line feeds; a term never holds a line feed (it is
// white space, where the query is split), so no term matches across two
// texts.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/Note.hpp"
#include "model/Tag.hpp"
#include "model/Todo.hpp"
#include "model/TodoItem.hpp"
#include "people/VaultPerson.hpp"
#include "planning/TodoList.hpp"

namespace vevu {

class SearchableTodoLists {
public:
    struct Sources {
        const std::vector<Todo>& todos;
        const std::vector<Note>& notes;
        const std::map<std::string, std::vector<TodoItem>>& items;  // by todo id
        const std::vector<Tag>& tags;
        const std::vector<VaultPerson>& people;
    };

    explicit SearchableTodoLists(const Sources& sources);

    // TodoList::lists of the todos and notes.
    [[nodiscard]] const TodoLists& all() const { return *all_; }
    // The lists with only the todos matching every term (TodoSearch::terms
    // of a query), in their order; without a term, the lists themselves,
    // shared rather than copied.
    [[nodiscard]] std::shared_ptr<const TodoLists> matching(const std::vector<std::string>& terms) const;

private:
    std::shared_ptr<const TodoLists> all_;
    // Per list (open, proposed, done), per todo: its folded texts.
    std::array<std::vector<std::string>, 3> texts_;
};

}  // namespace vevu
