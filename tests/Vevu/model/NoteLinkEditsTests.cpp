// The thought editor's link edits on their own: each reads the thought's
// links from its row in the snapshot it is given, lists an id once and
// after the ids already there, and a failure leaves nothing behind, not even
// the tag or person made on the way.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/edits/NoteLinkEdits.hpp"
#include "crypto/Seal.hpp"
#include "model/VaultWriteError.hpp"
#include "support/VaultWriteFixtures.hpp"
#include "writes/OrganizeError.hpp"
#include "writes/PeopleWrites.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu {
namespace {

namespace linkVault = fixtures::vault;
using LinkIds = std::vector<std::string>;

// The tag is in clear form here; noteLinkVault seals it with the fixture key before it enters a
// snapshot.
Tag noteLinkTag(std::string id, std::string name) {
    Tag tag;
    tag.id = std::move(id);
    tag.name = std::move(name);
    return tag;
}

// A thought carrying the tag "work" and Ana, one without people (an absent
// list), and one in the shared brain.
VaultSnapshot noteLinkVault() {
    Note linked = linkVault::textNote("note-1", "Plan the trip");
    linked.tagIds = {"tag-work"};
    linked.personIds = {"person-ana"};
    VaultSnapshot snapshot =
        linkVault::received({linked, linkVault::textNote("note-2", "Call the bank"),
                             linkVault::textNote("note-team", "Team plan", linkVault::kSharedBrain)},
                            {});
    // Index 1 is note-2 from the list above. Its people list is absent, not empty, which is the
    // state the people tests start from.
    snapshot.notes[1].personIds = std::nullopt;
    // Sealed with the same key the tests pass to addNewTag, which has to open these names to match
    // a typed one against them.
    snapshot.tags.push_back(Seal::tag(noteLinkTag("tag-work", "work"), linkVault::key()));
    snapshot.tags.push_back(Seal::tag(noteLinkTag("tag-home", "home"), linkVault::key()));
    return snapshot;
}

// The stored note is dereferenced without a check, so noteId must be in the snapshot.
LinkIds tagsOf(const VaultSnapshot& snapshot, std::string_view noteId) {
    return VaultWrites::storedNote(noteId, snapshot)->tagIds;
}
std::optional<LinkIds> peopleOf(const VaultSnapshot& snapshot, std::string_view noteId) {
    return VaultWrites::storedNote(noteId, snapshot)->personIds;
}

TEST(NoteLinkEditsTest, ALinkIsListedOnceAfterTheOthersAndAnUnlinkRemovesEveryCopy) {
    VaultSnapshot snapshot = noteLinkVault();
    // The row starts with tag-work twice, at the front and at the end, so each case also shows
    // what happens to a repeated id.
    snapshot.notes[0].tagIds = {"tag-work", "tag-home", "tag-work"};
    struct Case {
        const char* name;
        std::string tagId;
        bool on;
        LinkIds expected;
    };
    // Each case starts from the same row {work, home, work}. Linking work keeps its first place
    // and drops the later copy, giving {work, home}. Linking trip first reduces the row to {work,
    // home} and then appends it. Unlinking trip, which is not there, still drops the repeat. No
    // tag with the id tag-trip is in the vault, so setTag does not require one.
    const Case cases[] = {
        {"link carried", "tag-work", true, {"tag-work", "tag-home"}},
        {"link new", "tag-trip", true, {"tag-work", "tag-home", "tag-trip"}},
        {"unlink repeated", "tag-work", false, {"tag-home"}},
        {"unlink absent", "tag-trip", false, {"tag-work", "tag-home"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VaultSnapshot edited = NoteLinkEdits::setTag(snapshot, linkVault::kNow, "note-1", c.tagId, c.on);
        EXPECT_EQ(tagsOf(edited, "note-1"), c.expected);
        // The edit time is stamped in all four cases, and in each of them the stored list changes,
        // if only by losing its repeat.
        EXPECT_EQ(VaultWrites::storedNote("note-1", edited)->updatedAt, linkVault::kNowMs);
        EXPECT_EQ(peopleOf(edited, "note-1"), std::optional<LinkIds>(LinkIds{"person-ana"}));
    }
}

TEST(NoteLinkEditsTest, AThoughtWithoutAPeopleListHasNoneToUnlinkAndGetsOneWhenLinked) {
    const VaultSnapshot snapshot = noteLinkVault();
    // With nothing to unlink, the result equals the whole input snapshot.
    EXPECT_EQ(NoteLinkEdits::setPerson(snapshot, linkVault::kNow, "note-2", "person-ana", false), snapshot);
    const VaultSnapshot first = NoteLinkEdits::setPerson(snapshot, linkVault::kNow, "note-2", "person-ana", true);
    EXPECT_EQ(peopleOf(first, "note-2"), std::optional<LinkIds>(LinkIds{"person-ana"}));
    // This starts again from the original snapshot, not from the previous result. No person with
    // the id person-bo is in the vault, so setPerson links an id without looking for its person.
    const VaultSnapshot linked = NoteLinkEdits::setPerson(snapshot, linkVault::kNow, "note-1", "person-bo", true);
    EXPECT_EQ(peopleOf(linked, "note-1"), std::optional<LinkIds>(LinkIds{"person-ana", "person-bo"}));
    EXPECT_EQ(tagsOf(linked, "note-1"), LinkIds{"tag-work"});
}

TEST(NoteLinkEditsTest, ANewTagByAnExistingNameReusesThatTag) {
    const VaultSnapshot snapshot = noteLinkVault();

    // Carried already: the ensure step's snapshot, the thought untouched.
    const VaultSnapshot carried =
        NoteLinkEdits::addNewTag(snapshot, linkVault::key(), linkVault::kNow, " #Work", "note-1");
    // The name matches the stored "work" although it has a leading space, a # and a capital W. As
    // note-1 carries that tag already, no new row or edit time appears.
    EXPECT_EQ(carried, snapshot);

    // Not carried: the existing tag linked after the thought's own.
    const VaultSnapshot reused =
        NoteLinkEdits::addNewTag(snapshot, linkVault::key(), linkVault::kNow, "home", "note-1");
    EXPECT_EQ(reused.tags.size(), snapshot.tags.size());
    EXPECT_EQ(tagsOf(reused, "note-1"), (LinkIds{"tag-work", "tag-home"}));

    // A new name: the tag made, then linked last.
    const VaultSnapshot made = NoteLinkEdits::addNewTag(snapshot, linkVault::key(), linkVault::kNow, "trip", "note-1");
    // The checks below read the last tag as the new one, so the test stops here if none was added.
    ASSERT_EQ(made.tags.size(), snapshot.tags.size() + 1);
    EXPECT_EQ(Seal::openTag(made.tags.back(), linkVault::key()).name, "trip");
    // The new tag's id is made during the edit, so it is read back from the snapshot.
    EXPECT_EQ(tagsOf(made, "note-1"), (LinkIds{"tag-work", made.tags.back().id}));
}

TEST(NoteLinkEditsTest, ANewPersonIsLinkedLastOnceAndAnAddressOfAPersonAlreadyLinkedChangesNoLink) {
    const VaultSnapshot snapshot = noteLinkVault();
    const VaultSnapshot made = NoteLinkEdits::addNewPerson(snapshot, linkVault::key(), linkVault::kNow, "Bo", "note-1");
    const std::vector<VaultPerson> people = VaultWrites::people(made, linkVault::key());
    // The fixture's person-ana is an id on the note with no person behind it, so Bo is the one
    // person found. Stopping here also keeps front() from being called on an empty list.
    ASSERT_EQ(people.size(), 1U);
    EXPECT_EQ(people.front().name, "Bo");
    EXPECT_EQ(peopleOf(made, "note-1"), std::optional<LinkIds>(LinkIds{"person-ana", people.front().id}));

    // By address twice: the second finds the person made by the first.
    const VaultSnapshot first =
        NoteLinkEdits::addNewPerson(snapshot, linkVault::key(), linkVault::kNow, "cy@example.test", "note-2");
    // The second edit gets the first one's result and a later time. Had it written the note again,
    // the new time would set the two snapshots apart.
    const VaultSnapshot second =
        NoteLinkEdits::addNewPerson(first, linkVault::key(), linkVault::kNow + 1000, "cy@example.test", "note-2");
    EXPECT_EQ(second, first);
    // note-2 had no people list before, so the first edit must have created one for this to be
    // readable.
    EXPECT_EQ(peopleOf(first, "note-2")->size(), 1U);
}

TEST(NoteLinkEditsTest, AThoughtThatIsGoneOrSharedFailsTheWholeEdit) {
    const VaultSnapshot snapshot = noteLinkVault();
    // The edit comes in as a callable so that it throws inside the try. An exception of another
    // type is not caught here and fails the test by itself.
    const auto expectRefused = [&](auto edit, VaultWriteError expected) {
        try {
            (void)edit();
            ADD_FAILURE() << "the edit went through";
        } catch (const VaultWriteError& error) {
            EXPECT_EQ(error, expected);
        }
    };
    // "Bo" is accepted as a name in the test above, so the refusal comes from the note id. The
    // edit throws instead of returning a snapshot, so the caller gets none holding the new person.
    expectRefused(
        [&] { return NoteLinkEdits::addNewPerson(snapshot, linkVault::key(), linkVault::kNow, "Bo", "gone"); },
        VaultWriteError::missing());
    expectRefused([&] { return NoteLinkEdits::addNewTag(snapshot, linkVault::key(), linkVault::kNow, "trip", "gone"); },
                  VaultWriteError::missing());
    // Both the note and the tag exist, so the shared brain is what makes this fail, with an error
    // of its own.
    expectRefused([&] { return NoteLinkEdits::setTag(snapshot, linkVault::kNow, "note-team", "tag-work", true); },
                  VaultWriteError::sharedBrain());
    // Nothing is left of this name without its spaces and #. The note exists, so the name alone is
    // refused, with a different error type that expectRefused would not catch.
    EXPECT_THROW((void)NoteLinkEdits::addNewTag(snapshot, linkVault::key(), linkVault::kNow, " # ", "note-1"),
                 OrganizeError);
}

}  // namespace
}  // namespace vevu
