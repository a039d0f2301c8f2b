// The texts of the thought and todo cards that need no widget.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "CardFixtures.hpp"
#include "kit/CardPerson.hpp"
#include "kit/ThoughtCardText.hpp"
#include "kit/ThoughtTodoCount.hpp"
#include "kit/TodoCardText.hpp"
#include "support/NoteFixtures.hpp"
#include "support/TodoFixtures.hpp"

using namespace vevu;

namespace {

using fixtures::kCardHour;
using fixtures::kCardNow;
using fixtures::localMs;
using fixtures::pinnedMoment;
using fixtures::tagOf;

Todo todoOf(const std::string& id, std::optional<std::string> noteId, TodoStatus status,
            std::optional<double> dueAt = std::nullopt) {
    Todo todo = fixtures::openTodo(id);
    todo.noteId = std::move(noteId);
    todo.status = std::move(status);
    todo.dueAt = dueAt;
    return todo;
}

// The note keeps one fixed id while source, creation time and texts vary. Title and text default
// to empty, which the date line cases rely on and the spoken label cases use as an edge of their
// own.
Note noteFrom(NoteSource source, double createdAt, std::string title = "", std::string plainText = "") {
    Note note = fixtures::blankNote("note-1");
    note.source = source;
    note.createdAt = createdAt;
    note.title = std::move(title);
    note.plainText = std::move(plainText);
    return note;
}

}  // namespace

TEST(ThoughtTodoCount, CountsOnlyTheOpenTodosOfTheNote) {
    const double march1 = localMs(2026, 3, 1, 9, 0, -5);
    const double march5 = localMs(2026, 3, 5, 9, 0, -5);
    struct Case {
        const char* what;
        std::vector<Todo> todos;
        ThoughtTodoCount count;
        std::optional<std::string> label;
    };
    const Case cases[] = {
        {"other notes and other states",
         {todoOf("a", "note-2", TodoStatus::open(), march1), todoOf("b", std::nullopt, TodoStatus::open()),
          todoOf("c", "note-1", TodoStatus::done(), march1), todoOf("d", "note-1", TodoStatus::proposed()),
          todoOf("e", "note-1", TodoStatus::waiting()), todoOf("f", "note-1", TodoStatus::dismissed()),
          todoOf("g", "note-1", TodoStatus::other("later"))},
         {0, std::nullopt},
         std::nullopt},
        {"one without a due time", {todoOf("a", "note-1", TodoStatus::open())}, {1, std::nullopt}, "1 todo"},
        {"the earliest due day",
         {todoOf("a", "note-1", TodoStatus::open(), march5), todoOf("b", "note-1", TodoStatus::open()),
          todoOf("c", "note-1", TodoStatus::open(), march1)},
         {3, march1},
         "3 todos \u00B7 Mar 1"},
    };
    // The count is checked first as a value and then as text, so a failure tells whether the
    // counting or the wording broke. The label needs a calendar because the due time is a moment,
    // and the day it falls on depends on the time zone.
    for (const Case& c : cases) {
        const ThoughtTodoCount count(c.todos, "note-1");
        EXPECT_EQ(count, c.count) << c.what;
        EXPECT_EQ(count.label(fixtures::newYork()), c.label) << c.what;
    }
    // Ids compare as text: a decomposed accent is the same id.
    EXPECT_EQ(ThoughtTodoCount({todoOf("a", "note-e\u0301", TodoStatus::open())}, "note-\u00e9").open, 1);
}

// Two counts are equal when both the number and the optional due time agree; a missing due time
// differs from a present one. A count below zero gives no label, even with a usable due time, and
// a missing due time leaves just the number with its plural.
TEST(ThoughtTodoCount, EqualityAndLabelEdges) {
    EXPECT_EQ(ThoughtTodoCount(2, std::nullopt), ThoughtTodoCount(2, std::nullopt));
    EXPECT_EQ(ThoughtTodoCount(2, 5.0), ThoughtTodoCount(2, 5.0));
    EXPECT_NE(ThoughtTodoCount(2, 5.0), ThoughtTodoCount(2, std::nullopt));
    EXPECT_NE(ThoughtTodoCount(2, 5.0), ThoughtTodoCount(3, 5.0));
    EXPECT_EQ(ThoughtTodoCount(-4, kCardNow).label(fixtures::newYork()), std::nullopt);
    EXPECT_EQ(ThoughtTodoCount(12, std::nullopt).label(fixtures::newYork()), "12 todos");
    // A due day no calendar can write leaves the count alone.
    for (const double odd : {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300}) {
        EXPECT_EQ(ThoughtTodoCount(2, odd).label(fixtures::newYork()), "2 todos");
    }
}

// The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
// comma between id and name would otherwise split the macro's arguments.
TEST(CardPerson, IsComparedFieldByField) {
    EXPECT_EQ((CardPerson{"person-1", "Ana"}), (CardPerson{"person-1", "Ana"}));
    EXPECT_NE((CardPerson{"person-1", "Ana"}), (CardPerson{"person-2", "Ana"}));
    EXPECT_NE((CardPerson{"person-1", "Ana"}), (CardPerson{"person-1", "Anna"}));
}

// Times are measured back from the pinned Tuesday noon, so the expected words never depend on the
// day the tests run.
TEST(ThoughtCardText, TheDateLineNamesSourcesOtherThanWebAndPhone) {
    struct Case {
        NoteSource source;
        double createdAt;
        const char* line;
    };
    // 26 hours before Tuesday 12:00 is Monday 10:00, hence "yesterday" and not a number of hours.
    // Web and mobile add no source, and the extension source is written as "share". When the date
    // cannot be written, the separator goes too: the email note leaves just "email", the web note
    // an empty line.
    const Case cases[] = {
        {NoteSource::web, kCardNow - 3 * kCardHour, "3 hr. ago"},
        {NoteSource::mobile, kCardNow - 26 * kCardHour, "yesterday"},
        {NoteSource::email, kCardNow - 3 * kCardHour, "3 hr. ago \u00B7 email"},
        {NoteSource::sms, kCardNow - 10 * 60'000, "10 min. ago \u00B7 sms"},
        {NoteSource::api, kCardNow, "now \u00B7 api"},
        {NoteSource::extensionSource, kCardNow - 3 * kCardHour, "3 hr. ago \u00B7 share"},
        {NoteSource::pocket, kCardNow - 3 * kCardHour, "3 hr. ago \u00B7 pocket"},
        {NoteSource::mcp, kCardNow - 3 * kCardHour, "3 hr. ago \u00B7 mcp"},
        // A time outside the calendar's range writes no date.
        {NoteSource::email, std::numeric_limits<double>::quiet_NaN(), "email"},
        {NoteSource::web, 1e300, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ThoughtCardText::when(noteFrom(c.source, c.createdAt), pinnedMoment()), c.line) << c.line;
    }
}

TEST(ThoughtCardText, TheSpokenLabelListsEveryPartInOrder) {
    const Note note = noteFrom(NoteSource::email, kCardNow - 3 * kCardHour, "Trip", "Trip\nPack the bags");
    const Brain brain = Brain::personal("brain-1", "Travel", "#2A9D8F", std::nullopt, std::nullopt, 0);
    const std::vector<FileSummary> files =
        FileSummary::of({AttachmentKind::image, AttachmentKind::audio, AttachmentKind::image});
    // The text's first line, "Trip", repeats the title and is not read twice, so just "Pack the
    // bags" follows. The two images are gathered into "2 photos" although the audio file stands
    // between them, and the single memo carries no number.
    EXPECT_EQ(ThoughtCardText::accessibilityText(note, true, brain, {tagOf("t1", "plans"), tagOf("t2", "summer")},
                                                 {{"p1", "Ana"}}, files,
                                                 ThoughtTodoCount(3, localMs(2026, 3, 1, 9, 0, -5)), pinnedMoment()),
              "Trip, Pinned, Pack the bags, Has 2 photos, Has voice memo, Brain Travel, Tag plans, Tag summer, "
              "Person Ana, 3 todos \u00B7 Mar 1, 3 hr. ago \u00B7 email");

    struct Case {
        const char* what;
        Note note;
        std::optional<ThoughtTodoCount> todos;
        const char* spoken;
    };
    const Case cases[] = {
        // The stored title, even when empty: the label begins with ", ".
        {"empty title", noteFrom(NoteSource::web, kCardNow - 3 * kCardHour), std::nullopt, ", 3 hr. ago"},
        {"empty title with text", noteFrom(NoteSource::web, kCardNow - 3 * kCardHour, "", "Hello"), std::nullopt,
         ", Hello, 3 hr. ago"},
        {"text that only repeats the title", noteFrom(NoteSource::web, kCardNow - 3 * kCardHour, "Hello", " Hello\n"),
         ThoughtTodoCount(0, std::nullopt), "Hello, 3 hr. ago"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ThoughtCardText::accessibilityText(c.note, false, std::nullopt, {}, {}, {}, c.todos, pinnedMoment()),
                  c.spoken)
            << c.what;
    }
}

// The card names the thought only if that tells the reader something new. Both titles are trimmed
// and lowercased for the comparison, but the label shows the note's title trimmed and in its own
// case.
TEST(TodoCardText, TheThoughtLabelNamesADifferentNoteTitle) {
    struct Case {
        const char* todoTitle;
        std::optional<std::string> noteTitle;
        const char* label;
    };
    const Case cases[] = {
        {"Buy milk", std::nullopt, "From a thought"},
        {"Buy milk", "", "From a thought"},
        {"Buy milk", " \n\t", "From a thought"},
        {"Buy milk", "  buy MILK\n", "From a thought"},
        {" Buy milk\n", "BUY MILK", "From a thought"},
        {"Buy milk", "  Groceries \n", "Groceries"},
        {"", "Groceries", "Groceries"},
        // Lower case, not case folding: "ß" and "ss" differ.
        {"Stra\u00dfe", "STRASSE", "STRASSE"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TodoCardText::thoughtLabel(c.todoTitle, c.noteTitle), c.label) << c.todoTitle;
    }
}

// The pair is done first, total second. The spoken form adds the unit because "2 of 5" says little
// without the card in view.
TEST(TodoCardText, ProgressIsReadWithItsUnit) {
    EXPECT_EQ(TodoCardText::progressText({2, 5}), "2 of 5");
    EXPECT_EQ(TodoCardText::progressSpoken({2, 5}), "2 of 5 sub-items done");
}
