// Where a clicked local reminder leads: a thought, an await, or the todo
// list (where the app then focuses the todo that LocalReminder::entityId
// names, when there is one).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/Note.hpp"
#include "model/Todo.hpp"

namespace vevu {

struct LocalReminderRoute {
    enum class Kind { note, await, todos };

    Kind kind = Kind::todos;
    std::string id;  // the note id or the await's todo id; empty for todos

    [[nodiscard]] static LocalReminderRoute note(std::string noteId) { return {Kind::note, std::move(noteId)}; }
    [[nodiscard]] static LocalReminderRoute await(std::string todoId) { return {Kind::await, std::move(todoId)}; }
    [[nodiscard]] static LocalReminderRoute todos() { return {}; }

    // The first rule that applies:
    //  1. a user-info note id that is present and not empty: that thought;
    //  2. no request id, or one of another prefix: the todo list;
    //  3. the request id's entity id (LocalReminder::entityId) is empty: the
    //     todo list;
    //  4. a check-on request: the await with that id;
    //  5. a thought with that id: that thought;
    //  6. the first todo with that id: its thought when its note id is not
    //     empty, otherwise the todo list;
    //  7. otherwise the todo list.
    // Routes to a thought or await that no longer exists are still given
    // (rules 1 and 4): the app decides what to show.
    [[nodiscard]] static LocalReminderRoute resolve(const std::optional<std::string>& noteId,
                                                    const std::optional<std::string>& requestId,
                                                    const std::vector<Note>& notes, const std::vector<Todo>& todoRows);

    // Same case and canonically equivalent ids.
    friend bool operator==(const LocalReminderRoute& a, const LocalReminderRoute& b);
};

}  // namespace vevu
