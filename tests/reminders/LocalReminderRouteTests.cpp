#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/TipTapDoc.hpp"
#include "reminders/LocalReminderRoute.hpp"
#include "support/NoteFixtures.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu {
namespace {

using LocalRoute = LocalReminderRoute;

Todo todoInNote(std::string id, std::optional<std::string> noteId) {
    Todo todo = fixtures::openTodo(std::move(id));
    todo.noteId = std::move(noteId);
    return todo;
}

TEST(LocalReminderRoute, TakesTheFirstRuleThatApplies) {
    // "same" is both a thought and an await; "td-2" is listed twice.
    const std::vector<Note> notes{fixtures::blankNote("note-1"), fixtures::blankNote("same")};
    const std::vector<Todo> todos{todoInNote("td-1", "note-9"), todoInNote("td-2", std::nullopt),
                                  todoInNote("td-2", "note-2"), todoInNote("td-3", ""), todoInNote("same", "note-5")};
    struct Case {
        std::optional<std::string> noteId;
        std::optional<std::string> requestId;
        LocalRoute expected;
    };
    const Case cases[] = {
        {"note-7", "vevu.local.td-1", LocalRoute::note("note-7")},
        {"note-7", std::nullopt, LocalRoute::note("note-7")},
        {"", "vevu.local.note-1", LocalRoute::note("note-1")},  // an empty note id is passed over
        {std::nullopt, std::nullopt, LocalRoute::todos()},
        {std::nullopt, "other.td-1", LocalRoute::todos()},
        {std::nullopt, "vevu.local.", LocalRoute::todos()},
        {std::nullopt, "vevu.local..check-on", LocalRoute::todos()},
        {std::nullopt, "vevu.local.same.check-on", LocalRoute::await("same")},
        {std::nullopt, "vevu.local.gone.check-on", LocalRoute::await("gone")},
        {std::nullopt, "vevu.local.same", LocalRoute::note("same")},  // a thought wins over a todo
        {std::nullopt, "vevu.local.td-1", LocalRoute::note("note-9")},
        {std::nullopt, "vevu.local.td-2", LocalRoute::todos()},  // the first todo with the id
        {std::nullopt, "vevu.local.td-3", LocalRoute::todos()},  // an empty note id is no thought
        {std::nullopt, "vevu.local.td-unknown", LocalRoute::todos()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocalRoute::resolve(c.noteId, c.requestId, notes, todos), c.expected)
            << c.noteId.value_or("-") << " " << c.requestId.value_or("-");
    }
}

TEST(LocalReminderRoute, IdsMatchByCanonicalEquivalence) {
    const std::vector<Note> notes{fixtures::blankNote("caf\u00E9")};
    EXPECT_EQ(LocalRoute::resolve(std::nullopt, "vevu.local.cafe\u0301", notes, {}), LocalRoute::note("caf\u00E9"));
    EXPECT_NE(LocalRoute::note("a"), LocalRoute::await("a"));
    EXPECT_NE(LocalRoute::note("a"), LocalRoute::note("b"));
}

}  // namespace
}  // namespace vevu
