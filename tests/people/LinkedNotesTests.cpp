#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PeopleTestSupport.hpp"
#include "people/LinkedNotes.hpp"

namespace vevu {
namespace {

Note note(std::string id, double createdAt, std::vector<std::string> personIds) {
    return Note{.id = std::move(id),
                .title = "",
                .body = TipTapDoc("doc", {}),
                .plainText = "",
                .brainId = "brain-inbox",
                .tagIds = {},
                .personIds = std::move(personIds),
                .source = NoteSource::web,
                .externalId = std::nullopt,
                .eventId = std::nullopt,
                .datedAt = std::nullopt,
                .pinned = std::nullopt,
                .archivedAt = std::nullopt,
                .habitId = std::nullopt,
                .createdAt = createdAt,
                .updatedAt = createdAt,
                .sealedAt = std::nullopt};
}

std::vector<std::string> ids(const std::vector<Note>& notes) {
    std::vector<std::string> list;
    for (const Note& n : notes) list.push_back(n.id);
    return list;
}

TEST(LinkedNotes, NewestFirstTiesByIdAscendingSkippingArchivedAndHabits) {
    const VaultPerson person = people_test::personNamed("person-1", "Ann");
    Note archived = note("note-a", 50, {"person-1"});
    archived.archivedAt = 60;
    Note habit = note("note-h", 50, {"person-1"});
    habit.habitId = "";  // present, even empty, makes it a habit note here
    const std::vector<Note> notes{
        note("note-c", 10, {"person-1"}), note("note-b", 30, {"person-2", "person-1"}),
        note("note-z", 30, {"person-1"}), note("note-a2", 30, {"person-1"}),
        note("note-x", 40, {"person-2"}), archived, habit,
        note("note-nan", std::nan(""), {"person-1"}),
    };
    EXPECT_EQ(ids(PeopleRules::linkedNotes(person, notes)),
              (std::vector<std::string>{"note-a2", "note-b", "note-z", "note-c", "note-nan"}));
}

}  // namespace
}  // namespace vevu
