// Which todos the lists show, and which are still to be done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "planning/VisibleTodos.hpp"
#include "support/NoteFixtures.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu {
namespace {

struct VisibleCase {
    const char* name;
    std::optional<std::string> noteId;
    std::optional<std::string> kind;
    const char* status;
    std::optional<double> completedAt;
    bool visible;
};

TEST(VisibleTodos, HideAwaitsAndTodosOfArchivedOrMissingNotes) {
    Note open = fixtures::blankNote("note-open");
    Note archived = fixtures::blankNote("note-archived");
    archived.archivedAt = 1000;
    // The same id again, archived: the later note counts.
    Note reopened = fixtures::blankNote("note-twice");
    Note archivedAgain = fixtures::blankNote("note-twice");
    archivedAgain.archivedAt = 1000;
    const std::vector<Note> notes{open, archived, reopened, archivedAgain};

    const VisibleCase cases[] = {
        {"no note", std::nullopt, std::nullopt, "open", std::nullopt, true},
        {"note in the list", "note-open", std::nullopt, "open", std::nullopt, true},
        {"note missing", "note-gone", std::nullopt, "open", std::nullopt, false},
        {"archived note", "note-archived", std::nullopt, "open", std::nullopt, false},
        {"completion archived the note", "note-archived", std::nullopt, "done", 1000, true},
        {"completed a millisecond earlier", "note-archived", std::nullopt, "done", 999, false},
        {"done without completion time", "note-archived", std::nullopt, "done", std::nullopt, false},
        {"same time but not done", "note-archived", std::nullopt, "open", 1000, false},
        {"a note id given twice counts as its last", "note-twice", std::nullopt, "open", std::nullopt, false},
        {"an await", std::nullopt, "await", "waiting", std::nullopt, false},
        {"a done await", std::nullopt, "await", "done", std::nullopt, false},
        {"another kind", std::nullopt, "Await", "open", std::nullopt, true},
    };
    std::vector<Todo> todos;
    std::vector<std::string> expected;
    for (const VisibleCase& c : cases) {
        Todo todo = fixtures::openTodo(c.name);
        todo.noteId = c.noteId;
        todo.kind = c.kind;
        todo.status = TodoStatus::fromRawValue(c.status);
        todo.completedAt = c.completedAt;
        todos.push_back(todo);
        if (c.visible) expected.push_back(c.name);
        // For these rows the archive rule alone decides visibility, since none is an await, so the
        // same flag can check wasAutoArchived directly. An empty noteId never equals the text.
        if (c.noteId == "note-archived") {
            EXPECT_EQ(VaultEdits::wasAutoArchived(archived, todo), c.visible) << c.name;
        }
    }
    EXPECT_EQ(fixtures::ids(VaultEdits::visibleTodos(todos, notes)), expected);
}

TEST(OpenTodos, AreOpenOrProposedAndNeverAwaits) {
    const std::pair<const char*, const char*> statuses[] = {{"open", "open"},           {"proposed", "proposed"},
                                                            {"waiting", "waiting"},     {"done", "done"},
                                                            {"dismissed", "dismissed"}, {"other", "Open"}};
    std::vector<Todo> todos;
    for (const auto& [id, status] : statuses) {
        Todo todo = fixtures::openTodo(id);
        todo.status = TodoStatus::fromRawValue(status);
        todos.push_back(todo);
    }
    Todo await = fixtures::openTodo("await");
    await.kind = "await";
    todos.push_back(await);
    EXPECT_EQ(fixtures::ids(VaultEdits::openTodos(todos)), (std::vector<std::string>{"open", "proposed"}));
}

}  // namespace
}  // namespace vevu
