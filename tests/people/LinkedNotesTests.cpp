/*
 * Checks that linkedNotes picks one person's notes out of a mixed list, comparing ids so that both
 * the selection and the order are pinned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PeopleTestSupport.hpp"
#include "people/LinkedNotes.hpp"
#include "support/NoteFixtures.hpp"

namespace vevu {
namespace {

using fixtures::ids;

Note note(std::string id, double createdAt, std::vector<std::string> personIds) {
    Note n = fixtures::blankNote(std::move(id));
    n.personIds = std::move(personIds);
    n.createdAt = createdAt;
    n.updatedAt = createdAt;
    return n;
}

TEST(LinkedNotes, NewestFirstTiesByIdAscendingSkippingArchivedAndHabits) {
    const VaultPerson person = fixtures::people::personNamed("person-1", "Ann");
    Note archived = note("note-a", 50, {"person-1"});
    // At 50 the archived and habit notes are newer than the person's other dated notes, so failing
    // to skip them would put them at the front.
    archived.archivedAt = 60;
    Note habit = note("note-h", 50, {"person-1"});
    habit.habitId = "";  // present, even empty, makes it a habit note here
    const std::vector<Note> notes{
        note("note-c", 10, {"person-1"}),
        note("note-b", 30, {"person-2", "person-1"}),
        note("note-z", 30, {"person-1"}),
        note("note-a2", 30, {"person-1"}),
        note("note-x", 40, {"person-2"}),
        archived,
        habit,
        note("note-nan", std::nan(""), {"person-1"}),
    };
    // Three notes tie at 30 and come out by id, although note-b stands first in the input. The NaN
    // time has no place in numeric order and goes last.
    EXPECT_EQ(ids(PeopleRules::linkedNotes(person, notes)),
              (std::vector<std::string>{"note-a2", "note-b", "note-z", "note-c", "note-nan"}));
}

}  // namespace
}  // namespace vevu
