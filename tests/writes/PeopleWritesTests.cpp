// Storing people, creating them from typed names and addresses, and
// updating them with their mentions rewritten.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PeopleWriteSupport.hpp"
#include "crypto/VevuCryptoError.hpp"
#include "model/JSONWriter.hpp"
#include "model/VaultWriteError.hpp"
#include "people/PeopleError.hpp"
#include "people/PersonBlobs.hpp"
#include "people/PersonWrites.hpp"
#include "platform/text/Regex.hpp"
#include "support/ErrorFixtures.hpp"
#include "writes/PeopleWrites.hpp"

namespace vevu {
namespace {

using namespace fixtures::people;
using fixtures::errorOf;
using fixtures::newYork;

bool isFreshPersonId(const std::string& id) {
    static const text::Regex kId("^person-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    return kId.matchesWhole(id);
}

// ---------------------------------------------------------------------------
// Reading and storing

TEST(PeopleStore, ReadsOpenRowsWithoutTombstonesInRowOrder) {
    // Three of the five rows must be passed over without an error: one buried, one sealed with
    // another key, and one that is not even an object. Bea stands before Ann so that sorting by id
    // would be noticed.
    VaultSnapshot vault = withPeople(
        received({}, {}),
        {stampedPerson("person-b", "Bea"), stampedPerson("person-gone", "Gone"), stampedPerson("person-a", "Ann")},
        {unopenableRow("person-hidden"), JSONValue("not a row")});
    vault.deletedPeople = {Tombstone("person-gone", kBefore)};

    EXPECT_EQ(idsOf(VaultWrites::people(vault, key())), (std::vector<std::string>{"person-b", "person-a"}));
    // A buried person, a row that does not open and an id without a row all look the same to the
    // caller.
    for (const char* id : {"person-gone", "person-hidden", "person-none"}) {
        EXPECT_EQ(errorOf<VaultWriteError>([&] { VaultWrites::findPerson(id, vault, key()); }),
                  VaultWriteError::missing())
            << id;
    }
}

TEST(PeopleStore, WritesOverTheRowThePersonIsReadFromKeepingUnknownMembers) {
    // A row of the same id that does not open stands first: it is some other
    // device's, and stays as it is.
    VaultPerson ann = stampedPerson("person-a", "Ann");
    VaultSnapshot vault = received({}, {});
    // Both rows carry the id person-a. Picking the row by id alone would hit the first one and
    // destroy what the other device sealed there.
    vault.people = {unopenableRow("person-a"), receivedRow(ann)};

    ann.company = "Acme";
    const VaultSnapshot written = VaultWrites::put(ann, vault, key());

    // Still two rows: the change went over the second row and was not appended.
    ASSERT_EQ(written.people.size(), 2U);
    EXPECT_EQ(written.people[0], vault.people[0]);
    EXPECT_EQ(personIn(written, "person-a").company, std::optional<std::string>("Acme"));
    // The row is taken by its index, since expectFutureKept looks it up by id and two rows share
    // that id here.
    const JSONValue* future = written.people[1].find(kFutureKey);
    EXPECT_TRUE(future && *future == futureValue());
    EXPECT_EQ(written.deletedPeople, vault.deletedPeople);
    EXPECT_EQ(written.notes, vault.notes);

    // Bea has no row yet, so hers is added after the existing ones.
    const VaultPerson bea = stampedPerson("person-b", "Bea");
    const VaultSnapshot added = VaultWrites::put(bea, written, key());
    ASSERT_EQ(added.people.size(), 3U);
    EXPECT_EQ(VaultWrites::people(added, key()).back(), bea);
}

// A person whose row measures about `bytes` once written: the clear
// "source" member pads it one byte a character. Only about: the sealed
// members are base64 text, whose "/" the writer escapes, so each sealing
// of the same person measures a few bytes more or less.
VaultPerson personOfRowSize(std::ptrdiff_t bytes) {
    // The row is first measured with an empty source, and the difference to the wanted size is
    // then filled with "x". If the bare row measured 500 bytes, a target of 245,696 would take
    // 245,196 characters. The target must not be smaller than the bare row, or the difference
    // turns negative and the cast makes it a huge length.
    VaultPerson person = stampedPerson("person-big", "Big");
    // Emptied before measuring, so that no source text already there is counted in the base and
    // then replaced by the padding.
    person.source.clear();
    const auto base = static_cast<std::ptrdiff_t>(PersonWrites::rowBytes(VaultPeople::row(person, nullptr, key())));
    person.source.assign(static_cast<std::size_t>(bytes - base), 'x');
    return person;
}

TEST(PeopleStore, ANewRowUpToTheLimitAndAStoredRowThatDoesNotGrow) {
    // The exact edges are PersonWrites::checkRowSize's; here each row stands
    // well clear of them, beyond what a sealing can vary.
    const auto limit = static_cast<std::ptrdiff_t>(VaultWrites::maxPersonRowBytes);
    // Pins the limit at 240 * 1024 bytes, so a changed constant fails here before the cases are
    // tried.
    ASSERT_EQ(limit, 245'760);
    struct Case {
        const char* what;
        std::optional<std::ptrdiff_t> stored;  // the size of the row stored before, if any
        std::ptrdiff_t written;
        bool refused;
    };
    // A row is refused when it is over the limit and also larger than the stored one. With 246,760
    // bytes stored, 246,660 goes through although it is over, and 246,860 does not. This way a
    // person who is already too big can still be edited down.
    const std::vector<Case> cases = {
        {"new under the limit", std::nullopt, limit - 64, false},
        {"new over the limit", std::nullopt, limit + 64, true},
        {"over the limit, shrinking", limit + 1000, limit + 900, false},
        {"over the limit, growing", limit + 1000, limit + 1100, true},
        {"under the limit, growing below it", limit - 1000, limit - 64, false},
        {"under the limit, growing past it", limit - 1000, limit + 64, true},
    };
    for (const Case& c : cases) {
        VaultSnapshot vault = received({}, {});
        // The stored row is built without the extra member that receivedRow adds, which would
        // shift its size away from the one asked for.
        if (c.stored) vault.people.push_back(VaultPeople::row(personOfRowSize(*c.stored), nullptr, key()));
        const VaultPerson person = personOfRowSize(c.written);
        if (c.refused) {
            EXPECT_EQ(errorOf<PeopleError>([&] { VaultWrites::put(person, vault, key()); }),
                      PeopleError::tooBigToSync())
                << c.what;
        } else {
            const VaultSnapshot written = VaultWrites::put(person, vault, key());
            ASSERT_EQ(written.people.size(), 1U) << c.what;
            // The person must come back whole, so an accepted row was not shortened to make it
            // fit.
            EXPECT_EQ(personIn(written, "person-big"), person) << c.what;
        }
    }
}

TEST(PeopleStore, TheLimitCountsTheEscapesTheWriterAdds) {
    // The clear "source" member full of characters the writer escapes: "/"
    // goes out as two bytes, a control character as six. Counted as typed,
    // each row would sit far below the limit.
    const auto limit = static_cast<std::ptrdiff_t>(VaultWrites::maxPersonRowBytes);
    struct Case {
        char pad;
        std::ptrdiff_t written;  // one pad character's width once written
    };
    for (const Case c : {Case{'/', 2}, Case{'\x01', 6}}) {
        const auto personWritten = [&](std::ptrdiff_t bytes) {
            VaultPerson person = stampedPerson("person-big", "Big");
            person.source.clear();
            const auto base =
                static_cast<std::ptrdiff_t>(PersonWrites::rowBytes(VaultPeople::row(person, nullptr, key())));
            // The bytes to fill are divided by the written width of one pad. With a bare row of
            // 500 bytes and a target of 245,824, that is 245,324 / 2 = 122,662 slashes, or 40,887
            // control characters. The division drops at most five bytes, which the margin of 64
            // absorbs.
            person.source.assign(static_cast<std::size_t>((bytes - base) / c.written), c.pad);
            return person;
        };
        const VaultSnapshot vault = received({}, {});
        const VaultPerson over = personWritten(limit + 64);
        // Guards the test itself: the typed text has to stay under 122,880 characters, so that a
        // refusal can only come from counting the escapes.
        ASSERT_LT(over.source.size(), VaultWrites::maxPersonRowBytes / 2);
        // The pad is printed as a number because a control character would not show in the failure
        // message.
        EXPECT_EQ(errorOf<PeopleError>([&] { VaultWrites::put(over, vault, key()); }), PeopleError::tooBigToSync())
            << int(c.pad);

        const VaultSnapshot written = VaultWrites::put(personWritten(limit - 64), vault, key());
        ASSERT_EQ(written.people.size(), 1U);
        // The row as the record sync writes it stays within the limit.
        EXPECT_LE(toJSONText(PersonBlobs::strippingBlobData(*written.people[0].objectValue())).size(),
                  VaultWrites::maxPersonRowBytes)
            << int(c.pad);
    }
}

// ---------------------------------------------------------------------------
// Creating

TEST(PeopleCreate, ANameOfBlanksAndQuotesIsRefused) {
    const VaultSnapshot vault = received({}, {});
    // Blanks and quotes, straight or curly, are stripped from the ends in whatever order they
    // come. The mixed cases would leave something over if the blanks were trimmed once and the
    // quotes once.
    for (const char* name : {"", "   ", "\n\t", "\"\"", " ' \u201C\u201D ", "\u2018 \u2019"}) {
        EXPECT_EQ(errorOf<PeopleError>([&] { VaultWrites::createPerson(name, vault, key(), kNow); }),
                  PeopleError::emptyName())
            << name;
    }
}

TEST(PeopleCreate, APlainNameMakesAFreshPersonAtTheEnd) {
    const VaultSnapshot vault = withPeople(received({}, {}), {stampedPerson("person-a", "Ann")});

    // The outer blanks, the curly quotes and the line break all go, while the space inside the
    // name stays.
    const VaultWrites::WrittenPerson made = VaultWrites::createPerson("  \u201CSam Lee\u201D \n", vault, key(), kNow);

    EXPECT_TRUE(isFreshPersonId(made.person.id)) << made.person.id;
    EXPECT_EQ(made.person.name, "Sam Lee");
    EXPECT_TRUE(made.person.labeledEmails.empty());
    EXPECT_EQ(made.person.source, "manual");
    EXPECT_EQ(made.person.createdAt, kNowMs);
    EXPECT_EQ(made.person.updatedAt, kNowMs);
    EXPECT_EQ(idsOf(VaultWrites::people(made.snapshot, key())), (std::vector<std::string>{"person-a", made.person.id}));
    EXPECT_EQ(personIn(made.snapshot, made.person.id), made.person);
    expectFutureKept(made.snapshot, "person-a");
    // A name does not identify anyone. The same name typed against the same vault gives another
    // id, so the id is not derived from either.
    EXPECT_NE(VaultWrites::createPerson("Sam Lee", vault, key(), kNow).person.id, made.person.id);
}

TEST(PeopleCreate, AnAddressMakesThePersonKeyedByIt) {
    struct Case {
        const char* typed;
        const char* id;
        const char* name;
        const char* contactId;
        const char* value;
    };
    const std::vector<Case> cases = {
        {" Ann.Lee@Example.COM ", "person-ann.lee@example.com", "Ann.Lee", "contact-ann.lee@example.com",
         "ann.lee@example.com"},
        {"'bob+news@x.io'", "person-bob+news@x.io", "bob+news", "contact-bob+news@x.io", "bob+news@x.io"},
        {"Zo\u00EB \u00C4@x.io", "person-zo@x.io", "Zo\u00EB \u00C4", "contact-zo@x.io", "zo\u00EB \u00E4@x.io"},
        {"@@example.com", "person-@@example.com", "example.com", "contact-@@example.com", "@@example.com"},
        {"\u201C @ \u201D", "person-@", "@", "contact-@", "@"},
    };
    for (const Case& c : cases) {
        // Each address meets an empty vault, so its derived id is free and no fresh one is needed.
        const VaultWrites::WrittenPerson made = VaultWrites::createPerson(c.typed, received({}, {}), key(), kNow);
        EXPECT_EQ(made.person.id, c.id) << c.typed;
        EXPECT_EQ(made.person.name, c.name) << c.typed;
        EXPECT_EQ(made.person.labeledEmails, (std::vector<LabeledContact>{{c.contactId, c.value, "email"}})) << c.typed;
        EXPECT_EQ(personIn(made.snapshot, c.id), made.person) << c.typed;
    }
}

TEST(PeopleCreate, AnAddressWhosePersonExistsGivesThatPersonAndChangesNothing) {
    const VaultPerson ann = stampedPerson("person-ann@x.io", "Ann", {"ann@x.io"});
    const VaultSnapshot vault = withPeople(received({}, {}), {ann});

    // The typed address is in capitals, but the id derived from it is in lower case and so finds
    // Ann. She is returned as stored, with her old stamps, and no second row is made.
    const VaultWrites::WrittenPerson made = VaultWrites::createPerson("ANN@X.IO", vault, key(), kNow);

    EXPECT_EQ(made.person, ann);
    expectSameVault(made.snapshot, vault);
}

TEST(PeopleCreate, AnAddressIdThatIsTakenOrBuriedGivesAFreshIdAndLeavesWhatIsThere) {
    // The id belongs to a row that does not open, or a tombstone keeps a
    // deleted person out: the new person must neither write over that row
    // nor lift the tombstone.
    VaultSnapshot taken = withPeople(received({}, {}), {}, {unopenableRow("person-ann@x.io")});
    // This row would open with the vault key; only the tombstone added below keeps the person out.
    VaultSnapshot buried = withPeople(received({}, {}), {}, {receivedRow(stampedPerson("person-ann@x.io", "Old"))});
    buried.deletedPeople = {Tombstone("person-ann@x.io", kBefore), Tombstone("person-other", kBefore)};

    for (const VaultSnapshot& vault : {taken, buried}) {
        const VaultWrites::WrittenPerson made = VaultWrites::createPerson("Ann@x.io", vault, key(), kNow);
        EXPECT_TRUE(isFreshPersonId(made.person.id)) << made.person.id;
        EXPECT_EQ(made.person.name, "Ann");
        // The new person still gets the typed address, lowercased, even though the id could not be
        // built from it.
        EXPECT_EQ(made.person.emails(), std::vector<std::string>{"ann@x.io"});
        ASSERT_EQ(made.snapshot.people.size(), 2U);
        // The old row has to be unchanged in its place, with the new person's row after it.
        EXPECT_EQ(made.snapshot.people[0], vault.people[0]);
        EXPECT_EQ(made.snapshot.deletedPeople, vault.deletedPeople);
        // Had the new person taken the buried id, the tombstone would hide them right away. With
        // the fresh id, reading gives exactly the new person.
        EXPECT_EQ(idsOf(VaultWrites::people(made.snapshot, key())), std::vector<std::string>{made.person.id});
    }
}

// ---------------------------------------------------------------------------
// Updating

PersonChange renamedTo(const VaultPerson& person, std::string name) {
    // The change starts from the person's present values, so the name is the one difference and
    // what a test sees follows from the rename alone.
    PersonChange change = PersonChange::from(person);
    change.name = std::move(name);
    return change;
}

TEST(PeopleUpdate, APersonNobodyCanReadIsMissingAndLeftAlone) {
    VaultSnapshot vault =
        withPeople(received({}, {}), {stampedPerson("person-gone", "Gone")}, {unopenableRow("person-hidden")});
    vault.deletedPeople = {Tombstone("person-gone", kBefore)};
    // All three give missing here, whereas mergePeople answers unreadable for a hidden or buried
    // person.
    for (const char* id : {"person-hidden", "person-gone", "person-none"}) {
        EXPECT_EQ(errorOf<VaultWriteError>([&] {
                      VaultWrites::updatePerson(id, PersonChange{.name = "New"}, vault, key(), kNow, newYork());
                  }),
                  VaultWriteError::missing())
            << id;
    }
}

TEST(PeopleUpdate, TheChangeIsCleanedStampedAndStoredOverTheRow) {
    VaultPerson ann = stampedPerson("person-a", "Ann", {"ann@x.io", "a2@y.io"});
    ann.company = "Acme";
    const VaultSnapshot vault = withPeople(received({}, {}), {ann});
    PersonChange change = PersonChange::from(ann);
    // A blank name is ignored and the old one stays, while a blank company clears the field. The
    // title is trimmed. Of the two addresses, the blank one is dropped and the other trimmed.
    change.name = " \n ";
    change.company = "  ";
    change.title = "  Chief  ";
    change.emails[0].value = " \t";
    change.emails[1].value = " A2@Y.io ";

    const VaultSnapshot written = VaultWrites::updatePerson("person-a", change, vault, key(), kNow, newYork());

    const VaultPerson updated = personIn(written, "person-a");
    EXPECT_EQ(updated.name, "Ann");
    EXPECT_EQ(updated.company, std::nullopt);
    EXPECT_EQ(updated.title, std::optional<std::string>("Chief"));
    // The remaining address keeps its own id and label although it moves up to first place. Its
    // letter case stays as typed, unlike in createPerson, which lowercases an address.
    EXPECT_EQ(updated.labeledEmails,
              (std::vector<LabeledContact>{{ann.labeledEmails[1].id, "A2@Y.io", ann.labeledEmails[1].label}}));
    EXPECT_EQ(updated.createdAt, kBefore);
    EXPECT_EQ(updated.updatedAt, kNowMs);
    EXPECT_EQ(written.people.size(), 1U);
    expectFutureKept(written, "person-a");
}

TEST(PeopleUpdate, ARenameRewritesTheOldTokensInLinkedThoughtsAndEveryTodoOutsideSharedBrains) {
    const VaultPerson sam = stampedPerson("person-sam", "Sam Lee");
    const VaultPerson bob = stampedPerson("person-bob", "Bob");
    // The linked thought mixes mentions that count with text that only looks like one.
    // "me@sam-lee" has a letter before the "@", and "@sam-leex" goes on past the slug, so both
    // must survive.
    const std::vector<Note> notes = {
        linkedThought("note-linked", "Met @sam-lee today\nthen @Sam-Lee. and @SAM-LEE!  not me@sam-lee or @sam-leex",
                      {"person-bob", "person-sam"}),
        linkedThought("note-unlinked", "Met @sam-lee", {"person-bob"}),
        linkedThought("note-shared", "Met @sam-lee", {"person-sam"}, kSharedBrain),
        linkedThought("note-of-todo", "Plans", {}),
    };
    Todo sharedTodo = linkedTodo("todo-shared", "note-gone", "Call @sam-lee");
    sharedTodo.brainId = kSharedBrain;
    const std::vector<Todo> todos = {linkedTodo("todo-1", "note-of-todo", "Call @sam-lee, then Bob"),
                                     linkedTodo("todo-2", "note-unlinked", "Call Bob"), sharedTodo};
    const VaultSnapshot vault = withPeople(received(notes, todos), {sam, bob});

    const VaultSnapshot written =
        roundTrip(VaultWrites::updatePerson("person-sam", renamedTo(sam, "Samuel Lee"), vault, key(), kNow, newYork()));

    const Note linked = noteIn(written, "note-linked");
    // The mentions match in any letter case and keep the punctuation after them. Rewriting also
    // squeezes the two spaces after the "!" into one, but keeps the line break.
    EXPECT_EQ(linked.plainText,
              "Met @samuel-lee today\nthen @samuel-lee. and @samuel-lee! not me@sam-lee or @sam-leex");
    // The title is the first line of the text, so it has to follow the rewrite.
    EXPECT_EQ(linked.title, "Met @samuel-lee today");
    EXPECT_EQ(linked.body, RichText::plainToDoc(linked.plainText));
    EXPECT_EQ(linked.updatedAt, kNowMs);
    // The same mention in a thought that links only Bob is left alone.
    EXPECT_EQ(written.notes[1], vault.notes[1]);
    EXPECT_EQ(written.notes[2], vault.notes[2]);
    EXPECT_EQ(todoIn(written, "todo-1").title, "Call @samuel-lee, then Bob");
    EXPECT_EQ(todoIn(written, "todo-1").updatedAt, kNowMs);
    // The thought of a rewritten todo is stamped along, its text unchanged.
    EXPECT_EQ(noteIn(written, "note-of-todo").plainText, "Plans");
    EXPECT_EQ(noteIn(written, "note-of-todo").updatedAt, kNowMs);
    EXPECT_EQ(written.todos[1], vault.todos[1]);
    EXPECT_EQ(written.todos[2], vault.todos[2]);
    expectUnknownsKept(written, "notes", {"note-linked", "note-unlinked", "note-of-todo"});
    expectUnknownsKept(written, "todos", {"todo-1", "todo-2"});
    expectFutureKept(written, "person-sam");
}

TEST(PeopleUpdate, EveryOtherFormOfTheMentionInTheLinkedThoughtsBecomesTheToken) {
    // Two Sams: this one goes by "@sam-lee-sam" (from the address), and the
    // thought also names them by the plain slug.
    const VaultPerson sam = stampedPerson("person-sam", "Sam Lee", {"sam@x.io"});
    const VaultPerson other = stampedPerson("person-other", "Sam Lee", {"lee@y.io"});
    // The plain "@sam-lee" could mean either Sam. The thought links only this one, which settles
    // whom it means.
    const std::vector<Note> notes = {linkedThought("note-1", "Ask @sam-lee-sam and @sam-lee", {"person-sam"})};
    const VaultSnapshot vault = withPeople(received(notes, {}), {sam, other});

    // Only the company changes, so the token stays "@sam-lee-sam".
    PersonChange change = PersonChange::from(sam);
    change.company = "Acme";
    const VaultSnapshot written = VaultWrites::updatePerson("person-sam", change, vault, key(), kNow, newYork());

    // The thought is rewritten although the token itself did not change, because it held another
    // form of the mention.
    EXPECT_EQ(noteIn(written, "note-1").plainText, "Ask @sam-lee-sam and @sam-lee-sam");
    EXPECT_EQ(personIn(written, "person-sam").company, std::optional<std::string>("Acme"));
}

TEST(PeopleUpdate, AChangeThatKeepsTheTokenStoresOnlyThePerson) {
    const VaultPerson sam = stampedPerson("person-sam", "Sam Lee");
    const VaultSnapshot vault = withPeople(received({linkedThought("note-1", "Met @sam-lee", {"person-sam"})},
                                                    {linkedTodo("todo-1", "note-1", "@sam-lee")}),
                                           {sam});
    // Case and runs of blanks do not reach the slug, so all three names still give "@sam-lee". The
    // mentions in the vault already have that form, and there is nothing to rewrite.
    for (const char* name : {"Sam Lee", "SAM LEE", "  sam   lee "}) {
        const VaultSnapshot written =
            VaultWrites::updatePerson("person-sam", renamedTo(sam, name), vault, key(), kNow, newYork());
        EXPECT_EQ(written.notes, vault.notes) << name;
        EXPECT_EQ(written.todos, vault.todos) << name;
        EXPECT_EQ(written.rawNotes, vault.rawNotes) << name;
        // The person is stored and stamped all the same, even when the typed name equals the old
        // one.
        EXPECT_EQ(personIn(written, "person-sam").updatedAt, kNowMs) << name;
    }
}

TEST(PeopleUpdate, ALinkedThoughtThatDoesNotOpenFailsTheUpdateATodoIsPassedOver) {
    const VaultPerson sam = stampedPerson("person-sam", "Sam Lee");
    VaultSnapshot vault = withPeople(received({}, {linkedTodo("todo-1", "note-x", "Call @sam-lee")}), {sam});
    Todo unopenable = linkedTodo("todo-odd", "note-x", "Call @sam-lee");
    vault.todos.insert(vault.todos.begin(), Seal::todo(unopenable, otherKey()));

    const VaultSnapshot written =
        VaultWrites::updatePerson("person-sam", renamedTo(sam, "Samuel"), vault, key(), kNow, newYork());
    EXPECT_EQ(written.todos[0], vault.todos[0]);
    EXPECT_EQ(todoIn(written, "todo-1").title, "Call @samuel");

    // A linked thought has to be opened to look for the old mention, so one that does not open
    // fails the whole update. A merge is more lenient: it moves the links of such a thought and
    // leaves its text.
    vault.notes.push_back(Seal::note(linkedThought("note-odd", "Met @sam-lee", {"person-sam"}), otherKey()));
    EXPECT_EQ(errorOf<VevuCryptoError>([&] {
                  VaultWrites::updatePerson("person-sam", renamedTo(sam, "Samuel"), vault, key(), kNow, newYork());
              })->kind(),
              VevuCryptoError::Kind::decryptFailed);
}

TEST(PeopleUpdate, ARewrittenTodoWhoseThoughtLiesInASharedBrainFailsTheUpdate) {
    // The todo itself is personal, but stamping its thought would write
    // into the shared brain.
    const VaultPerson sam = stampedPerson("person-sam", "Sam Lee");
    const VaultSnapshot vault = withPeople(received({linkedThought("note-team", "Plans", {}, kSharedBrain)},
                                                    {linkedTodo("todo-1", "note-team", "Call @sam-lee")}),
                                           {sam});
    EXPECT_EQ(errorOf<VaultWriteError>([&] {
                  VaultWrites::updatePerson("person-sam", renamedTo(sam, "Samuel"), vault, key(), kNow, newYork());
              }),
              VaultWriteError::sharedBrain());
}

TEST(PeopleUpdate, ARowThatWouldGrowPastTheLimitIsRefused) {
    const VaultPerson sam = stampedPerson("person-sam", "Sam Lee");
    const VaultSnapshot vault = withPeople(received({}, {}), {sam});
    PersonChange change = PersonChange::from(sam);
    // These notes alone are as long as the limit, so the row around them is certain to pass it.
    // The stored row is small, so the allowance for rows that do not grow cannot apply.
    change.notes = std::string(VaultWrites::maxPersonRowBytes, 'n');
    EXPECT_EQ(
        errorOf<PeopleError>([&] { VaultWrites::updatePerson("person-sam", change, vault, key(), kNow, newYork()); }),
        PeopleError::tooBigToSync());
}

}  // namespace
}  // namespace vevu
