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

using Route = LocalReminderRoute;

Todo todoIn(std::string id, std::optional<std::string> noteId) {
    Todo todo = fixtures::openTodo(std::move(id));
    todo.noteId = std::move(noteId);
    return todo;
}

TEST(LocalReminderRoute, TakesTheFirstRuleThatApplies) {
    // "same" is both a thought and an await; "td-2" is listed twice.
    const std::vector<Note> notes{fixtures::blankNote("note-1"), fixtures::blankNote("same")};
    const std::vector<Todo> todos{todoIn("td-1", "note-9"), todoIn("td-2", std::nullopt), todoIn("td-2", "note-2"),
                                  todoIn("td-3", ""), todoIn("same", "note-5")};
    struct Case {
        std::optional<std::string> noteId;
        std::optional<std::string> requestId;
        Route expected;
    };
    const Case cases[] = {
        {"note-7", "vevu.local.td-1", Route::note("note-7")},
        {"note-7", std::nullopt, Route::note("note-7")},
        {"", "vevu.local.note-1", Route::note("note-1")},  // an empty note id is passed over
        {std::nullopt, std::nullopt, Route::todos()},
        {std::nullopt, "other.td-1", Route::todos()},
        {std::nullopt, "vevu.local.", Route::todos()},
        {std::nullopt, "vevu.local..check-on", Route::todos()},
        {std::nullopt, "vevu.local.same.check-on", Route::await("same")},
        {std::nullopt, "vevu.local.gone.check-on", Route::await("gone")},
        {std::nullopt, "vevu.local.same", Route::note("same")},  // a thought wins over a todo
        {std::nullopt, "vevu.local.td-1", Route::note("note-9")},
        {std::nullopt, "vevu.local.td-2", Route::todos()},  // the first todo with the id
        {std::nullopt, "vevu.local.td-3", Route::todos()},  // an empty note id is no thought
        {std::nullopt, "vevu.local.td-unknown", Route::todos()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Route::resolve(c.noteId, c.requestId, notes, todos), c.expected)
            << c.noteId.value_or("-") << " " << c.requestId.value_or("-");
    }
}

TEST(LocalReminderRoute, IdsMatchByCanonicalEquivalence) {
    const std::vector<Note> notes{fixtures::blankNote("caf\u00E9")};
    EXPECT_EQ(Route::resolve(std::nullopt, "vevu.local.cafe\u0301", notes, {}), Route::note("caf\u00E9"));
    EXPECT_NE(Route::note("a"), Route::await("a"));
    EXPECT_NE(Route::note("a"), Route::note("b"));
}

}  // namespace
}  // namespace vevu
