// Deleting people and merging duplicates: links, mentions, rows and
// tombstones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PeopleWriteSupport.hpp"
#include "model/VaultWriteError.hpp"
#include "people/PeopleError.hpp"
#include "support/ErrorFixtures.hpp"
#include "writes/PeopleWrites.hpp"

namespace vevu {
namespace {

using namespace fixtures::people;
using fixtures::errorOf;
using Ids = std::vector<std::string>;

// The links are read from the stored note without opening it, so this also works for a note sealed
// with another key. A note without a link list reads as an empty one, which means a comparison
// with Ids{} accepts both forms. The id must name a stored note, because the result is
// dereferenced directly.
Ids linksOf(const VaultSnapshot& snapshot, std::string_view noteId) {
    return VaultWrites::storedNote(noteId, snapshot)->personIds.value_or(Ids{});
}

// ---------------------------------------------------------------------------
// Deleting

TEST(PeopleDelete, NothingToDeleteChangesNothing) {
    const VaultSnapshot vault =
        withPeople(received({linkedThought("note-1", "Hi", {"person-a"})}, {}), {stampedPerson("person-a", "Ann")});
    // The comparison covers the JSON text of the whole vault, so a new stamp on the note or a
    // stray tombstone would show up as well as a lost link.
    expectSameVault(VaultWrites::deletePeople({}, vault, key(), kNow), vault);
}

TEST(PeopleDelete, TombstonesInAscendingIdOrderEachPersonWithItsAddressIds) {
    VaultSnapshot vault =
        withPeople(received({}, {}), {stampedPerson("person-b", "Bea"), stampedPerson("person-c", "Cy"),
                                      stampedPerson("person-a", "Ann", {"Ann@X.io", "a2@y.io"})});
    // Bea already has an older tombstone. It has to be replaced, not joined by a second one, so
    // her id appears once in the result, at its new place and with the new time.
    vault.deletedPeople = {Tombstone("person-b", kBefore), Tombstone("person-old", kBefore)};

    // person-b is asked for twice and must be buried once. person-ghost has no row here and still
    // gets a tombstone.
    const VaultSnapshot written =
        VaultWrites::deletePeople({"person-b", "person-ghost", "person-a", "person-b"}, vault, key(), kNow);

    EXPECT_EQ(tombstoneIds(written),
              (Ids{"person-old", "person-a", "person-ann@x.io", "person-a2@y.io", "person-b", "person-ghost"}));
    // Index 0 is person-old, which this deletion does not concern. The five entries after it carry
    // the time of this call, including the one that replaces Bea's older tombstone.
    for (std::size_t i = 1; i < written.deletedPeople.size(); ++i) {
        EXPECT_EQ(written.deletedPeople[i].deletedAt, kNowMs);
        EXPECT_EQ(written.deletedPeople[i].sharedId, std::nullopt);
    }
    EXPECT_EQ(idsOf(VaultWrites::people(written, key())), Ids{"person-c"});
    // Reading would hide a buried person even with the row still there, so the stored rows are
    // counted too: the rows of Ann and Bea are really gone.
    ASSERT_EQ(written.people.size(), 1U);
    expectFutureKept(written, "person-c");
}

TEST(PeopleDelete, ThoughtsLoseTheLinksEvenInSharedBrainsTodosKeepThem) {
    // The first thought has the kept person between two deleted ones, the second loses its last
    // link inside a shared brain, and the third links nobody who is deleted.
    const std::vector<Note> notes = {
        linkedThought("note-both", "Hi", {"person-a", "person-c", "person-b"}),
        linkedThought("note-shared", "Hi", {"person-b"}, kSharedBrain),
        linkedThought("note-other", "Hi", {"person-c"}),
    };
    Todo todo = linkedTodo("todo-1", "note-other", "Call Bea");
    todo.personIds = Ids{"person-b"};
    const VaultSnapshot vault = withPeople(
        received(notes, {todo}),
        {stampedPerson("person-a", "Ann"), stampedPerson("person-b", "Bea"), stampedPerson("person-c", "Cy")});

    const VaultSnapshot written = roundTrip(VaultWrites::deletePeople({"person-a", "person-b"}, vault, key(), kNow));

    EXPECT_EQ(linksOf(written, "note-both"), Ids{"person-c"});
    EXPECT_EQ(VaultWrites::storedNote("note-both", written)->updatedAt, kNowMs);
    EXPECT_EQ(linksOf(written, "note-shared"), Ids{});
    EXPECT_EQ(VaultWrites::storedNote("note-shared", written)->updatedAt, kNowMs);
    // The sealed text is not touched.
    EXPECT_EQ(VaultWrites::storedNote("note-both", written)->title, vault.notes[0].title);
    // Only Cy is linked here, so the thought must not even get a new stamp.
    EXPECT_EQ(written.notes[2], vault.notes[2]);
    EXPECT_EQ(written.todos, vault.todos);
    expectUnknownsKept(written, "notes", {"note-both", "note-shared", "note-other"});
}

TEST(PeopleDelete, APersonKeyedByADeletedAddressIsNoLongerRead) {
    const VaultSnapshot vault = withPeople(
        received({}, {}),
        {stampedPerson("person-a", "Ann", {"ann@x.io"}), stampedPerson("person-ann@x.io", "Ann again", {"ann@x.io"})});
    const VaultSnapshot written = VaultWrites::deletePeople({"person-a"}, vault, key(), kNow);
    EXPECT_TRUE(VaultWrites::people(written, key()).empty());
    // Its row stays: the tombstone keeps it out.
    EXPECT_EQ(written.people.size(), 1U);
}

// ---------------------------------------------------------------------------
// Merging

VaultWrites::WrittenPerson merged(const VaultSnapshot& vault, const char* keeperId, const Ids& sourceIds,
                                  const PersonMergeResolution& resolution = {}) {
    // The key and the time are fixed, so tests can compare stamps with kNowMs. With the default
    // empty resolution no field is chosen by hand.
    return VaultWrites::mergePeople(keeperId, sourceIds, resolution, vault, key(), kNow);
}

// Two errors are told apart. A keeper or source whose row exists but is sealed with another key or
// buried gives unreadable, while a keeper with no row at all gives missing.
TEST(PeopleMerge, APersonThatCannotBeReadStopsTheMerge) {
    VaultSnapshot vault = withPeople(
        received({}, {}),
        {stampedPerson("person-k", "Kim"), stampedPerson("person-s", "Kim"), stampedPerson("person-buried", "Kim")},
        {unopenableRow("person-hidden")});
    // This row opens with the vault key; the tombstone alone makes the person unreadable.
    vault.deletedPeople = {Tombstone("person-buried", kBefore)};
    struct Case {
        const char* keeper;
        Ids sources;
    };
    // In the first case a readable source comes before the hidden one, so one good source is not
    // enough for the merge to go ahead.
    for (const Case& c : std::vector<Case>{{"person-k", {"person-s", "person-hidden"}},
                                           {"person-hidden", {"person-k"}},
                                           {"person-k", {"person-buried"}}}) {
        EXPECT_EQ(errorOf<PeopleError>([&] { merged(vault, c.keeper, c.sources); }), PeopleError::unreadable())
            << c.keeper << " " << c.sources.back();
    }
    EXPECT_EQ(errorOf<VaultWriteError>([&] { merged(vault, "person-none", {"person-s"}); }),
              VaultWriteError::missing());
}

TEST(PeopleMerge, WithoutASourceBesidesTheKeeperNothingChanges) {
    const VaultPerson kim = stampedPerson("person-k", "Kim");
    const VaultSnapshot vault = withPeople(received({}, {}), {kim});
    // The keeper's own id is dropped from the sources, and an unknown source id is passed over,
    // whereas an unknown keeper is an error. In each case nothing is left to merge, so Kim also
    // keeps the old updatedAt.
    for (const Ids& sources : {Ids{}, Ids{"person-k"}, Ids{"person-k", "person-none"}}) {
        const VaultWrites::WrittenPerson result = merged(vault, "person-k", sources);
        EXPECT_EQ(result.person, kim);
        expectSameVault(result.snapshot, vault);
    }
}

// Two records of Sam Lee told apart by their addresses ("@sam-lee-samuel",
// "@sam-lee-slee"), and Bob. After the merge only one Sam Lee is left, who
// goes by "@sam-lee".
struct TwoSams {
    VaultPerson keeper = stampedPerson("person-k", "Sam Lee", {"samuel@a.io"});
    VaultPerson source = stampedPerson("person-s", "Sam Lee", {"slee@b.io"});
    VaultPerson bob = stampedPerson("person-bob", "Bob");

    VaultSnapshot vault(const std::vector<Note>& notes, const std::vector<Todo>& todos = {}) const {
        // Bob's row stands between the two Sams. After a merge the order person-k, person-bob then
        // shows that the keeper's row stayed in place and the source's dropped out.
        return withPeople(received(notes, todos), {keeper, bob, source});
    }
};

TEST(PeopleMerge, ThoughtsMoveToTheKeeperAndEveryMentionOfEitherBecomesTheMergedToken) {
    const TwoSams sams;
    const std::vector<Note> notes = {
        linkedThought("note-source", "Ask @sam-lee-slee and @sam-lee-samuel", {"person-s", "person-bob"}),
        linkedThought("note-keeper", "Ask @Sam-Lee-Slee!", {"person-k"}),
        linkedThought("note-both", "Ask @sam-lee-slee", {"person-s", "person-k"}),
        linkedThought("note-quiet", "Ask  Bob", {"person-k", "person-bob"}),
        linkedThought("note-unlinked", "Ask @sam-lee-slee", {"person-bob"}),
    };
    Todo todo = linkedTodo("todo-1", "note-unlinked", "Call @sam-lee-slee");
    todo.personIds = Ids{"person-s"};
    const VaultSnapshot vault = sams.vault(notes, {todo});

    const VaultWrites::WrittenPerson result = merged(vault, "person-k", {"person-s"});
    const VaultSnapshot written = roundTrip(result.snapshot);

    const Note source = noteIn(written, "note-source");
    EXPECT_EQ(source.plainText, "Ask @sam-lee and @sam-lee");
    // The source's link is removed and the keeper's added at the end: {person-s, person-bob}
    // becomes {person-bob} and then {person-bob, person-k}.
    EXPECT_EQ(source.personIds, (Ids{"person-bob", "person-k"}));
    EXPECT_EQ(source.updatedAt, kNowMs);
    // This thought never linked the source, yet the source's mention in it is rewritten because it
    // links the keeper. Letter case does not matter for the match, and the "!" after the mention
    // survives.
    EXPECT_EQ(noteIn(written, "note-keeper").plainText, "Ask @sam-lee!");
    EXPECT_EQ(noteIn(written, "note-keeper").personIds, Ids{"person-k"});
    const Note both = noteIn(written, "note-both");
    EXPECT_EQ(both.body, RichText::plainToDoc("Ask @sam-lee"));
    // The keeper was linked already, so dropping the source must not leave the keeper in the list
    // twice.
    EXPECT_EQ(both.personIds, Ids{"person-k"});
    // Nothing to rewrite and the links already right: left alone, its runs
    // of spaces too.
    EXPECT_EQ(written.notes[3], vault.notes[3]);
    // The text names the source, but the thought links only Bob, and links decide which thoughts
    // are looked at.
    EXPECT_EQ(written.notes[4], vault.notes[4]);
    EXPECT_EQ(written.todos, vault.todos);
    expectUnknownsKept(written, "notes", {"note-source", "note-keeper", "note-both", "note-quiet"});
}

TEST(PeopleMerge, AThoughtThatCannotBeRewrittenStillMovesToTheKeeper) {
    const TwoSams sams;
    VaultSnapshot vault = sams.vault({
        linkedThought("note-shared", "Ask @sam-lee-slee", {"person-s", "person-bob"}, kSharedBrain),
        linkedThought("note-keeper-first", "Ask Sam", {"person-k", "person-s"}),
    });
    // Sealed with another key, this thought cannot be opened. Its links lie outside the sealed
    // text, so they can still be moved. It ends up as notes[2].
    vault.notes.push_back(Seal::note(linkedThought("note-odd", "Ask @sam-lee-slee", {"person-s"}), otherKey()));

    const VaultSnapshot written = roundTrip(merged(vault, "person-k", {"person-s"}).snapshot);

    const StoredNote* shared = VaultWrites::storedNote("note-shared", written);
    EXPECT_EQ(shared->personIds, (Ids{"person-bob", "person-k"}));
    EXPECT_EQ(shared->updatedAt, kNowMs);
    // The mention of the source stays in the shared thought's text; just the links and the stamp
    // change.
    EXPECT_EQ(shared->plainText, vault.notes[0].plainText);
    EXPECT_EQ(linksOf(written, "note-keeper-first"), Ids{"person-k"});
    const StoredNote* odd = VaultWrites::storedNote("note-odd", written);
    EXPECT_EQ(odd->personIds, Ids{"person-k"});
    EXPECT_EQ(odd->updatedAt, kNowMs);
    EXPECT_EQ(odd->body, vault.notes[2].body);
    expectUnknownsKept(written, "notes", {"note-shared", "note-keeper-first"});
}

TEST(PeopleMerge, TheMergedPersonReplacesTheKeeperAndTheSourcesAreBuried) {
    TwoSams sams;
    // The keeper has no company, so the value can only have come from the source, which the
    // resolution below names for this field.
    sams.source.company = "Acme";
    VaultSnapshot vault = sams.vault({});
    // An earlier deletion buried an address the merged person now owns.
    vault.deletedPeople = {Tombstone("person-samuel@a.io", kBefore), Tombstone("person-slee@b.io", kBefore),
                           Tombstone("person-x", kBefore)};

    const VaultWrites::WrittenPerson result =
        merged(vault, "person-k", {"person-s"}, {{PersonMergeField::company, "person-s"}});

    EXPECT_EQ(result.person.id, "person-k");
    EXPECT_EQ(result.person.company, std::optional<std::string>("Acme"));
    // The keeper's addresses come first, then those of the source.
    EXPECT_EQ(result.person.emails(), (Ids{"samuel@a.io", "slee@b.io"}));
    EXPECT_EQ(result.person.createdAt, kBefore);
    EXPECT_EQ(result.person.updatedAt, kNowMs);
    EXPECT_EQ(idsOf(VaultWrites::people(result.snapshot, key())), (Ids{"person-k", "person-bob"}));
    EXPECT_EQ(personIn(result.snapshot, "person-k"), result.person);
    EXPECT_EQ(result.snapshot.people.size(), 2U);
    expectFutureKept(result.snapshot, "person-k");
    // Both address tombstones are lifted, since the merged person holds these addresses, and the
    // unrelated person-x stays. Unlike a deletion, the merge buries the source's own id without
    // its address ids, because the addresses live on in the keeper.
    EXPECT_EQ(tombstoneIds(result.snapshot), (Ids{"person-x", "person-s"}));
    EXPECT_EQ(result.snapshot.deletedPeople.back().deletedAt, kNowMs);
}

TEST(PeopleMerge, AKeeperWhoseSlugStaysHasOnlyTheSourcesRewritten) {
    // The keeper's namesake stays, so the keeper still goes by its
    // qualified "@sam-lee-sam" after the merge.
    const VaultPerson keeper = stampedPerson("person-k", "Sam Lee", {"sam@a.io"});
    const VaultPerson twin = stampedPerson("person-t", "Sam Lee");
    const VaultPerson source = stampedPerson("person-s", "Sammy");
    // The thought links just the source, so it is reached through the link that moves to the
    // keeper.
    const VaultSnapshot vault = withPeople(
        received({linkedThought("note-1", "Ask @sammy and @sam-lee-sam", {"person-s"})}, {}), {keeper, twin, source});

    const VaultSnapshot written = merged(vault, "person-k", {"person-s"}).snapshot;

    // The keeper's slug does not change, so only the source's is rewritten.
    EXPECT_EQ(noteIn(written, "note-1").plainText, "Ask @sam-lee-sam and @sam-lee-sam");
}

TEST(PeopleMerge, AMergedRowThatGrowsPastTheLimitIsRefused) {
    TwoSams sams;
    // Each row fits by itself: 100,000 bytes take about 133,000 characters as base64. The merged
    // person holds both sites, 200,000 bytes or about 267,000 characters, which is past the limit
    // of 245,760.
    sams.keeper.websites = {std::string(100'000, 'k')};
    sams.source.websites = {std::string(100'000, 's')};
    const VaultSnapshot vault = sams.vault({});
    EXPECT_EQ(errorOf<PeopleError>([&] { merged(vault, "person-k", {"person-s"}); }), PeopleError::tooBigToSync());
}

}  // namespace
}  // namespace vevu
