// The names and the sentence of the notice about rows held back as too
// large to send.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/NoteFixtures.hpp"
#include "support/PersonFixtures.hpp"
#include "support/TodoFixtures.hpp"
#include "sync/HeldRecords.hpp"

namespace vevu::fixtures {
namespace {

Note noteTitled(std::string id, std::string title) {
    Note note = blankNote(std::move(id));
    note.title = std::move(title);
    return note;
}

// A key is the collection, a colon and the row's id. The collection picks the list to search, the
// id picks the row, and its title is trimmed before its length is judged.
TEST(HeldRecordsName, NamesTheHeldRowByItsTitleTrimmedAndCutToFortyCharacters) {
    const std::string forty(40, 'a');
    // "é" as e and a combining accent: one character of two scalars.
    const std::string fortyWithMarks = std::string(39, 'a') + "e\u0301";
    // Length is counted in characters as a reader sees them. fortyWithMarks has 41 scalars but 40
    // characters and stays whole; with "b" added it has 41, so 39 are kept and "…" takes the
    // fortieth place. Two rows share the id note-twice to show that the first one wins.
    const std::vector<Note> notes = {
        noteTitled("note-1", "  Quarterly plan \n"),
        noteTitled("note-forty", forty),
        noteTitled("note-marks", fortyWithMarks + "b"),
        noteTitled("note-forty-marks", fortyWithMarks),
        noteTitled("note-41", std::string(38, 'a') + "  b"),
        noteTitled("note-blank", " \t\n "),
        noteTitled("note-twice", "first"),
        noteTitled("note-twice", "second"),
        noteTitled("caf\u00E9", "composed id"),
    };
    const std::vector<Todo> todos = {openTodo("todo-1", "\tCall the bank")};
    const std::vector<VaultPerson> people = {personNamed("person-a:b", "Ada Lovelace")};
    struct Case {
        const char* key;
        std::optional<std::string> name;
    };
    // The key splits at its first colon, so "person-a:b" is found whole. An id written with a
    // combining accent matches the composed one. A blank title, an unknown id, another collection
    // or a key without a colon gives no name.
    const std::vector<Case> cases = {
        {"notes:note-1", "Quarterly plan"},
        {"notes:note-forty", forty},
        // 41 characters: the first 39 with trailing spaces removed, then "…".
        {"notes:note-41", std::string(38, 'a') + "\u2026"},
        {"notes:note-marks", std::string(39, 'a') + "\u2026"},
        {"notes:note-forty-marks", fortyWithMarks},
        {"notes:note-blank", std::nullopt},
        {"notes:note-twice", "first"},
        {"notes:cafe\u0301", "composed id"},
        {"todos:todo-1", "Call the bank"},
        {"people:person-a:b", "Ada Lovelace"},
        {"notes:missing", std::nullopt},
        {"todos:note-1", std::nullopt},
        {"tags:note-1", std::nullopt},
        {"note-1", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(HeldRecords::name(c.key, notes, todos, people), c.name);
    }
}

TEST(HeldRecordsMessage, CountAndNameChooseTheSubjectAndTheVerb) {
    struct Case {
        std::int64_t count;
        // Without a name the sentence falls back to counting the items.
        std::optional<std::string> name;
        const char* device;
        const char* message;
    };
    // A named row is one of the count, so 3 with "Plan" leaves "2 more". The verb is singular only
    // for a count of 1; 0 takes the plural, as does a name followed by "1 more".
    const std::vector<Case> cases = {
        {1, std::nullopt, "computer", "1 item is too large to sync and stays on this computer."},
        {2, std::nullopt, "computer", "2 items are too large to sync and stay on this computer."},
        {0, std::nullopt, "computer", "0 items are too large to sync and stay on this computer."},
        {1, "Plan", "computer", "\u201CPlan\u201D is too large to sync and stays on this computer."},
        {3, "Plan", "Mac", "\u201CPlan\u201D and 2 more are too large to sync and stay on this Mac."},
        {2, "Plan", "phone", "\u201CPlan\u201D and 1 more are too large to sync and stay on this phone."},
    };
    // The device word goes into the sentence as given.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(HeldRecords::message(c.count, c.name, c.device), c.message);
    }
}

}  // namespace
}  // namespace vevu::fixtures
