// The Today list and its sections, in New York on Wednesday 11 June 2025.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "planning/AwaitTestSupport.hpp"
#include "planning/TodayList.hpp"
#include "support/NoteFixtures.hpp"

namespace vevu {
namespace {

using namespace fixtures::awaits;
using fixtures::localMs;
using fixtures::newYork;
using Ids = std::vector<std::string>;

Todo todo(std::string id, std::optional<double> dueAt, TodoStatus status = TodoStatus::open(),
          std::string title = "Task") {
    Todo t = fixtures::openTodo(std::move(id), std::move(title));
    t.dueAt = dueAt;
    t.status = std::move(status);
    return t;
}

Note datedNote(std::string id, std::optional<double> datedAt, std::string title = "Thought") {
    Note note = fixtures::blankNote(std::move(id));
    note.title = std::move(title);
    note.datedAt = datedAt;
    return note;
}

Ids itemIds(const std::vector<TodayItem>& items) {
    Ids out;
    for (const TodayItem& item : items) out.push_back(item.id);
    return out;
}

// The table has to follow the order of allTodaySections. The loop runs over the sections and not
// the table, so a new section needs a row here, or texts[i] would read past the end.
TEST(TodaySection, RawValuesTitlesAndOrder) {
    const std::vector<std::pair<const char*, const char*>> texts = {{"overdue", "Overdue"},
                                                                    {"dueToday", "Due today"},
                                                                    {"dated", "Dated today"},
                                                                    {"proposed", "Proposed"},
                                                                    {"whenever", "Whenever"}};
    for (std::size_t i = 0; i < allTodaySections.size(); ++i) {
        EXPECT_EQ(rawValue(allTodaySections[i]), texts[i].first);
        EXPECT_EQ(title(allTodaySections[i]), texts[i].second);
        EXPECT_EQ(todaySectionFromRawValue(texts[i].first), allTodaySections[i]);
    }
    // Raw values are matched by exact case, and a title is not accepted in place of one.
    EXPECT_EQ(todaySectionFromRawValue("Overdue"), std::nullopt);
    EXPECT_EQ(todaySectionFromRawValue(""), std::nullopt);
}

struct PlaceCase {
    const char* name;
    Todo todo;
    std::optional<TodaySection> section;
    const char* detail;
};

TEST(TodayQuery, EachTodoGoesToTheFirstSectionThatFits) {
    const std::vector<PlaceCase> cases = {
        {"proposed and past due", todo("t", juneAt(2), TodoStatus::proposed()), TodaySection::proposed, "Suggested"},
        {"proposed without a date", todo("t", std::nullopt, TodoStatus::proposed()), TodaySection::proposed,
         "Suggested"},
        {"due yesterday", todo("t", juneAt(10, 23, 59)), TodaySection::overdue, "Due earlier"},
        {"no date", todo("t", std::nullopt), TodaySection::whenever, "No date yet"},
        {"due at midnight today", todo("t", kToday), TodaySection::dueToday, "Due today"},
        {"due at 23:00 today", todo("t", juneAt(11, 23)), TodaySection::dueToday, "Due today"},
        {"due at 00:30 tomorrow", todo("t", localMs(2025, 6, 12, 0, 30, -4)), std::nullopt, ""},
        {"open under another name", todo("t", juneAt(11, 9), TodoStatus::other("open")), TodaySection::dueToday,
         "Due today"},
        {"capitalised status", todo("t", juneAt(11, 9), TodoStatus::other("Open")), std::nullopt, ""},
        {"waiting", todo("t", juneAt(11, 9), TodoStatus::waiting()), std::nullopt, ""},
        {"done", todo("t", juneAt(10), TodoStatus::done()), std::nullopt, ""},
        {"dismissed", todo("t", std::nullopt, TodoStatus::dismissed()), std::nullopt, ""},
        {"an await", activeAwait("t", juneAt(1)), std::nullopt, ""},
    };
    for (const PlaceCase& c : cases) {
        const std::vector<TodayItem> items = TodayQuery::items({}, {c.todo}, kNow, newYork());
        if (!c.section) {
            EXPECT_TRUE(items.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(items.size(), 1U) << c.name;
        // The whole item is compared, so the due date and status must come through unchanged.
        // Designated initialisers have to follow the order in which the members of TodayItem are
        // declared.
        const TodayItem expected{.id = "t",
                                 .todoId = "t",
                                 .noteId = std::nullopt,
                                 .title = c.todo.title,
                                 .detail = c.detail,
                                 .section = *c.section,
                                 .dueAt = c.todo.dueAt,
                                 .status = c.todo.status};
        EXPECT_EQ(items[0], expected) << c.name;
    }
}

TEST(TodayQuery, DatedThoughtsListOnceAndNeverArchivedOrHabits) {
    Note archived = datedNote("note-archived", juneAt(11, 12));
    archived.archivedAt = juneAt(11, 9);
    Note habit = datedNote("note-habit", juneAt(11, 12));
    habit.habitId = "habit-1";
    Note emptyHabit = datedNote("note-empty-habit", juneAt(11, 12), "Plain after all");
    emptyHabit.habitId = "";
    const std::vector<Note> notes = {datedNote("note-listed", juneAt(11, 12)),
                                     datedNote("note-tomorrows-todo", juneAt(11, 12), "Own item"),
                                     datedNote("note-yesterday", juneAt(10, 12)),
                                     archived,
                                     habit,
                                     emptyHabit};
    Todo listed = todo("todo-listed", juneAt(11, 9));
    listed.noteId = "note-listed";
    // Due tomorrow, so it is not on the list and does not stand for its note; the note dated today
    // is then listed itself.
    Todo tomorrow = todo("todo-tomorrow", juneAt(12, 9));
    tomorrow.noteId = "note-tomorrows-todo";
    Todo ofHabit = todo("todo-of-habit", juneAt(11, 9));
    ofHabit.noteId = "note-habit";

    const std::vector<TodayItem> items = TodayQuery::items(notes, {listed, tomorrow, ofHabit}, kNow, newYork());
    EXPECT_EQ(itemIds(items), (Ids{"todo-listed", "note-note-tomorrows-todo", "note-note-empty-habit"}));
    // A thought has no status, and its dueAt holds the date of the note so that it sorts like a
    // due date.
    const TodayItem expected{.id = "note-note-tomorrows-todo",
                             .todoId = std::nullopt,
                             .noteId = "note-tomorrows-todo",
                             .title = "Own item",
                             .detail = "About today",
                             .section = TodaySection::dated,
                             .dueAt = juneAt(11, 12),
                             .status = std::nullopt};
    EXPECT_EQ(items[1], expected);
    EXPECT_EQ(items[0].noteId, "note-listed");
}

// The input is shuffled so that each of the three keys has to do some of the work, and full ties
// must keep their input order.
TEST(TodayQuery, SortsBySectionThenDateThenTitle) {
    const std::vector<Todo> todos = {
        todo("todo-banana", std::nullopt, TodoStatus::open(), "Banana"),
        todo("todo-proposed-undated", std::nullopt, TodoStatus::proposed(), "Aardvark"),
        todo("todo-apple", std::nullopt, TodoStatus::open(), "apple"),
        todo("todo-today-late", juneAt(11, 18)),
        todo("todo-proposed-dated", juneAt(20), TodoStatus::proposed(), "Zebra"),
        todo("todo-overdue-recent", juneAt(10)),
        todo("todo-today-early", juneAt(11, 8)),
        todo("todo-overdue-old", juneAt(1)),
        todo("todo-Apple", std::nullopt, TodoStatus::open(), "Apple"),  // equal ignoring case: keeps its place
        todo("todo-eclair", std::nullopt, TodoStatus::open(), "\u00C9clair"),
        todo("todo-same-time-b", juneAt(11, 8)),
    };
    const std::vector<Note> notes = {datedNote("note-noon", juneAt(11, 12)), datedNote("note-morning", juneAt(11, 7))};
    const std::vector<TodayItem> items = TodayQuery::items(notes, todos, kNow, newYork());
    EXPECT_EQ(itemIds(items), (Ids{"todo-overdue-old", "todo-overdue-recent", "todo-today-early", "todo-same-time-b",
                                   "todo-today-late", "note-note-morning", "note-note-noon", "todo-proposed-dated",
                                   "todo-proposed-undated", "todo-apple", "todo-Apple", "todo-banana", "todo-eclair"}));

    const std::vector<TodayGroup> groups = TodayQuery::grouped(items);
    ASSERT_EQ(groups.size(), 5U);
    // Each section has at least one item here, so the groups must match allTodaySections one for
    // one.
    for (std::size_t i = 0; i < groups.size(); ++i) EXPECT_EQ(groups[i].section, allTodaySections[i]);
    EXPECT_EQ(itemIds(groups[1].items), (Ids{"todo-today-early", "todo-same-time-b", "todo-today-late"}));
}

TEST(TodayQuery, EmptyInputsAndOneSection) {
    EXPECT_TRUE(TodayQuery::items({}, {}, kNow, newYork()).empty());
    EXPECT_TRUE(TodayQuery::grouped({}).empty());
    const std::vector<TodayItem> undated =
        TodayQuery::items({}, {todo("a", std::nullopt), todo("b", std::nullopt)}, kNow, newYork());
    const std::vector<TodayGroup> groups = TodayQuery::grouped(undated);
    ASSERT_EQ(groups.size(), 1U);
    EXPECT_EQ(groups[0].section, TodaySection::whenever);
    EXPECT_EQ(itemIds(groups[0].items), (Ids{"a", "b"}));
}

}  // namespace
}  // namespace vevu
