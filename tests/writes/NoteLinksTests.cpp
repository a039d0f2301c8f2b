// The links of a thought to tags and people, set without the key, and the
// tag a typed name means, found or made.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/JSONErrors.hpp"
#include "model/VaultWriteError.hpp"
#include "support/ErrorFixtures.hpp"
#include "support/TagFixtures.hpp"
#include "support/VaultWriteFixtures.hpp"
#include "writes/NoteLinks.hpp"
#include "writes/OrganizeError.hpp"
#include "writes/TagWrites.hpp"

namespace vevu {
namespace {

using namespace fixtures::vault;
using fixtures::errorOf;
using Ids = std::vector<std::string>;
using IdList = NoteLinks::IdList;

// The links are written onto the row after sealing, which works because they are plain ids outside
// the sealed fields. An absent list of people can be told apart from an empty one.
StoredNote linkedRow(Ids tagIds, std::optional<Ids> personIds) {
    StoredNote row = Seal::note(titleOnlyNote("note-1", "Plan"), key());
    row.tagIds = std::move(tagIds);
    row.personIds = std::move(personIds);
    return row;
}

// Cleaning drops empty ids and later repeats but keeps the order of first appearance: tag-b, "",
// tag-a, tag-b becomes tag-b, tag-a. Comparison happens after cleaning, so a list that cleans to
// the present one is no change, while the same ids in another order are.
TEST(NoteLinks, GivenListsAreCleanedAndAReorderingIsAChange) {
    struct Case {
        const char* name;
        Ids tagIds;
        std::optional<Ids> personIds;
        // No value leaves the stored list as it is; an empty list clears it.
        IdList givenTags;
        IdList givenPeople;
        Ids expectedTags;
        std::optional<Ids> expectedPeople;
        bool unchanged;
    };
    // Two cases report no change although apply alters the row. The accented id compares equal in
    // its composed and decomposed spelling, yet apply stores the bytes it was given. Absent people
    // compare equal to an empty list, yet apply writes the empty list.
    const std::vector<Case> cases = {
        {"nothing given", {"tag-a"}, std::nullopt, std::nullopt, std::nullopt, {"tag-a"}, std::nullopt, true},
        {"repeats and empty ids dropped",
         {},
         Ids{},
         Ids{"tag-b", "", "tag-a", "tag-b"},
         std::nullopt,
         {"tag-b", "tag-a"},
         Ids{},
         false},
        {"cleaned to the same list",
         {"tag-a"},
         std::nullopt,
         Ids{"tag-a", "tag-a", ""},
         std::nullopt,
         {"tag-a"},
         std::nullopt,
         true},
        {"reordered",
         {"tag-a", "tag-b"},
         std::nullopt,
         Ids{"tag-b", "tag-a"},
         std::nullopt,
         {"tag-b", "tag-a"},
         std::nullopt,
         false},
        {"ids are not trimmed", {"tag-a"}, std::nullopt, Ids{" tag-a"}, std::nullopt, {" tag-a"}, std::nullopt, false},
        {"an id spelled otherwise is the same id",
         {"tag-\u00e9"},
         std::nullopt,
         Ids{"tag-e\u0301"},
         std::nullopt,
         {"tag-e\u0301"},
         std::nullopt,
         true},
        {"absent people read as empty", {}, std::nullopt, std::nullopt, Ids{}, {}, Ids{}, true},
        {"one person", {}, std::nullopt, std::nullopt, Ids{"person-x"}, {}, Ids{"person-x"}, false},
        {"people cleared", {"tag-a"}, Ids{"person-x"}, Ids{}, Ids{}, {}, Ids{}, false},
    };
    for (const Case& c : cases) {
        const StoredNote row = linkedRow(c.tagIds, c.personIds);
        EXPECT_EQ(NoteLinks::unchanged(row, c.givenTags, c.givenPeople), c.unchanged) << c.name;
        // Run for the unchanged cases too: apply does not ask whether anything differs and stamps
        // the time regardless. A caller that wants to leave an untouched row alone has to ask
        // unchanged first.
        const StoredNote applied = NoteLinks::apply(row, c.givenTags, c.givenPeople, kNow);
        EXPECT_EQ(applied.tagIds, c.expectedTags) << c.name;
        EXPECT_EQ(applied.personIds, c.expectedPeople) << c.name;
        EXPECT_EQ(applied.updatedAt, kNow) << c.name;
        EXPECT_EQ(applied.title, row.title) << c.name;
    }
}

// Links need no key, so the title and body must come out byte for byte as they went in. The other
// thought, the revision and the vault's own time stay as they were.
TEST(NoteLinks, SettingLinksStoresTheExactTimeAndRebuildsOnlyTheRawRow) {
    const VaultSnapshot vault = received({titleOnlyNote("note-1", "Plan"), titleOnlyNote("note-2", "Other")}, {});

    const VaultSnapshot written =
        roundTrip(VaultWrites::setNoteLinks("note-1", Ids{"tag-a", "tag-a", ""}, Ids{"person-x"}, vault, kNow));

    const StoredNote& row = written.notes[0];
    EXPECT_EQ(row.tagIds, Ids{"tag-a"});
    EXPECT_EQ(row.personIds, Ids{"person-x"});
    EXPECT_EQ(row.updatedAt, kNow);              // not cut to whole milliseconds
    EXPECT_EQ(row.title, vault.notes[0].title);  // not sealed again
    EXPECT_EQ(row.body, vault.notes[0].body);
    EXPECT_EQ(written.notes[1], vault.notes[1]);
    EXPECT_EQ(written.revision, vault.revision);
    EXPECT_EQ(written.updatedAt, vault.updatedAt);
    // The raw row has to carry the same exact time as the typed one, or the two would disagree
    // after the vault is written.
    EXPECT_EQ(*writtenRow(written, "notes", "note-1").find("updatedAt"), JSONValue(kNow));
    expectUnknownsKept(written, "notes", {"note-1", "note-2"});
}

TEST(NoteLinks, ACallThatChangesNothingReturnsTheVaultAsItWas) {
    Note tagged = titleOnlyNote("note-1", "Plan");
    tagged.tagIds = {"tag-a", "tag-b"};
    const VaultSnapshot vault = received({tagged}, {});
    // The three ways to change nothing: no lists at all, a list that cleans to the present tags,
    // and people given as one empty id, which cleans to an empty list and equals the absent one.
    for (const auto& [tags, people] : std::vector<std::pair<IdList, IdList>>{
             {std::nullopt, std::nullopt}, {Ids{"tag-a", "tag-b", "tag-a"}, Ids{}}, {std::nullopt, Ids{""}}}) {
        // Comparing the JSON text also covers the time and the raw rows, so even a bare stamp
        // would show.
        EXPECT_EQ(VaultWrites::setNoteLinks("note-1", tags, people, vault, kNow).toJSONText(), vault.toJSONText());
    }
}

// Existence and brain are checked before asking whether anything changes. Without that order, a
// call with no lists would quietly succeed on a thought that is gone or shared.
TEST(NoteLinks, AMissingThoughtOrOneOfASharedBrainIsRefusedEvenWhenNothingWouldChange) {
    const VaultSnapshot vault =
        received({titleOnlyNote("note-1", "Plan"), titleOnlyNote("note-team", "Shared", kSharedBrain)}, {});
    struct Case {
        const char* noteId;
        IdList tagIds;
        VaultWriteError expected;
        const char* description;
    };
    const char* gone = "That is gone. It may have been deleted on another device.";
    const char* shared = "Edit thoughts in a shared brain on the web.";
    const std::vector<Case> cases = {
        {"note-gone", std::nullopt, VaultWriteError::missing(), gone},
        {"note-gone", Ids{"tag-a"}, VaultWriteError::missing(), gone},
        {"note-team", std::nullopt, VaultWriteError::sharedBrain(), shared},
        {"note-team", Ids{"tag-a"}, VaultWriteError::sharedBrain(), shared},
    };
    for (const Case& c : cases) {
        const std::optional<VaultWriteError> error = errorOf<VaultWriteError>(
            [&] { (void)VaultWrites::setNoteLinks(c.noteId, c.tagIds, std::nullopt, vault, kNow); });
        ASSERT_TRUE(error) << c.noteId;
        EXPECT_EQ(*error, c.expected) << c.noteId;
        EXPECT_EQ(error->errorDescription(), c.description) << c.noteId;
    }
    // The time is written as a JSON number, which has no form for NaN, so the write is refused
    // with an error instead of storing the row.
    EXPECT_EQ(errorOf<JSONEncodeError>([&] {
                  (void)VaultWrites::setNoteLinks("note-1", Ids{"tag-a"}, std::nullopt, vault, std::nan(""));
              })->kind(),
              JSONEncodeError::Kind::nonFiniteNumber);
}

// --- Ensuring a tag by name ---------------------------------------------------

VaultSnapshot tagVault() {
    // Holds one own tag, a child under it and a tag of a shared brain, in this order. Later tests
    // rely on there being three, as new tags are appended behind them.
    return withTags(received({}, {}), {tagNamed("tag-work", "work"), tagNamed("tag-urgent", "urgent", "tag-work"),
                                       tagNamed("tag-team", "team", std::nullopt, "share-1")});
}

// Leading and trailing signs and blanks are ignored, and a slash separates levels. "#work/urgent"
// walks from parent to child, but a bare "urgent" finds the nested tag as well, without its parent
// being named.
TEST(EnsureTag, AnOwnTagIsFoundWhateverTheSignsAndBlanksAroundIt) {
    const VaultSnapshot vault = tagVault();
    for (const char* typed : {"work", "#work", "  ##Work# \n", "#work/urgent", "urgent", "# urgent"}) {
        const VaultWrites::MadeTag made = VaultWrites::ensureTag(typed, vault, key(), kNow);
        // The deepest level decides, so any input that mentions urgent expects the child, even
        // when work is named too.
        const std::string expected = std::string(typed).find("urgent") == std::string::npos ? "tag-work" : "tag-urgent";
        EXPECT_EQ(made.tag.id, expected) << typed;
        // Equal rows mean that nothing was added and nothing sealed again when the tag is found.
        EXPECT_EQ(made.snapshot.tags, vault.tags) << typed;
    }
}

// Names are stored in lower case with blanks turned into hyphens, so "#Home/Garden Club" makes
// home and, beneath it, garden-club. The parent comes first because the child needs its id.
TEST(EnsureTag, MissingLevelsAreSealedParentFirstAndTheDeepestReturned) {
    const VaultSnapshot vault = tagVault();

    const VaultWrites::MadeTag made = VaultWrites::ensureTag("#Home/Garden Club", vault, key(), kNow);
    const VaultSnapshot written = roundTrip(made.snapshot);

    const std::vector<Tag> tags = openedTags(written);
    ASSERT_EQ(tags.size(), vault.tags.size() + 2);
    // The vault began with three tags, so the new ones sit at index 3 and 4.
    const Tag& home = tags[3];
    const Tag& club = tags[4];
    EXPECT_EQ(home.name, "home");
    EXPECT_EQ(home.parentId, std::nullopt);
    EXPECT_EQ(club.name, "garden-club");
    EXPECT_EQ(club.parentId, home.id);
    EXPECT_EQ(made.tag, club);
    EXPECT_EQ(club.updatedAt, kNowMs);
    EXPECT_EQ(club.sharedId, std::nullopt);
    EXPECT_TRUE(club.id.starts_with("tag-"));
    EXPECT_EQ(made.snapshot.rawTags.size(), vault.rawTags.size());  // no raw rows for new tags

    // Under an existing parent only the missing level is made.
    const VaultWrites::MadeTag child = VaultWrites::ensureTag("work/later", vault, key(), kNow);
    // Work is found and reused, which leaves one new row instead of two.
    ASSERT_EQ(child.snapshot.tags.size(), vault.tags.size() + 1);
    EXPECT_EQ(child.tag.parentId, "tag-work");
    EXPECT_EQ(child.tag.name, "later");
}

// A shared tag belongs to another scope and a tag that does not open has no readable name to
// match, so typing either name makes a new own tag beside the old one.
TEST(EnsureTag, SharedAndUnreadableTagsAreNotReused) {
    VaultSnapshot vault = tagVault();
    // Sealed under a different key than the one handed to ensureTag, which is what makes its name
    // unreadable there.
    StoredTag unreadable = Seal::tag(tagNamed("tag-lost", "lost"), fixtures::keyOf(9));
    vault.tags.push_back(unreadable);

    for (const char* typed : {"team", "lost"}) {
        const VaultWrites::MadeTag made = VaultWrites::ensureTag(typed, vault, key(), kNow);
        EXPECT_EQ(made.tag.name, typed);
        EXPECT_EQ(made.tag.sharedId, std::nullopt);
        EXPECT_NE(made.tag.id, "tag-team");
        EXPECT_NE(made.tag.id, "tag-lost");
        EXPECT_EQ(made.snapshot.tags.size(), vault.tags.size() + 1) << typed;
    }
}

// "#/#" has a separator but nothing left on either side once the signs are gone, so it is refused
// like an empty name and no nameless tag is made.
TEST(EnsureTag, ANameOfSignsAndBlanksOnlyIsRefused) {
    const VaultSnapshot vault = tagVault();
    for (const char* typed : {"", "#", "  # \n", "###", "#/#"}) {
        EXPECT_EQ(errorOf<OrganizeError>([&] { (void)VaultWrites::ensureTag(typed, vault, key(), kNow); }),
                  OrganizeError::emptyName())
            << typed;
    }
    EXPECT_EQ(OrganizeError::emptyName().errorDescription("vevu.example"), "Give it a name.");
}

}  // namespace
}  // namespace vevu
