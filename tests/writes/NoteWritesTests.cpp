// The writes of a thought as a whole, each checked on the snapshot as it
// reads back after being written as JSON.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "crypto/Seal.hpp"
#include "model/JSONErrors.hpp"
#include "model/TipTapNode.hpp"
#include "model/VaultWriteError.hpp"
#include "storage/AttachmentRules.hpp"
#include "support/ErrorFixtures.hpp"
#include "support/VaultWriteFixtures.hpp"
#include "writes/NoteWrites.hpp"

namespace vevu {
namespace {

using namespace fixtures::vault;
using fixtures::errorOf;
using fixtures::localMs;

// The content is a run of equal bytes, so two calls with the same arguments give equal files. That
// lets a test compare an opened attachment with a freshly built one. A size of 0 gives the empty
// file that attaching refuses.
IncomingAttachment file(std::string name, std::string mimeType = "text/plain", std::size_t size = 3) {
    return IncomingAttachment{std::move(name), std::move(mimeType), std::vector<std::uint8_t>(size, 7), std::nullopt,
                              std::nullopt};
}

// Sealed with the earlier time, as a file attached before the write under test.
StoredAttachment attachmentOf(std::string noteId, std::string name) {
    return Seal::attachment(file(std::move(name)), noteId, key(), kBefore);
}

// The title equals the first line of the text, which makes it a title that follows the text. Tests
// that need a typed title overwrite it.
Note tripNote() {
    Note note = titleOnlyNote("note-1", "Trip");
    note.plainText = "Trip\nBook the train";
    note.body = RichText::plainToDoc(note.plainText);
    return note;
}

// The same body goes to two thoughts that differ in their title: the one that repeated its first
// line becomes "Holiday", the typed one stays. The plain text passed as "ignored" must lose to the
// text derived from the body.
TEST(NoteWrites, ANewBodyCarriesAFollowingTitleAlongAndKeepsATypedOne) {
    TipTapDoc body("doc", {TipTapNode("paragraph", std::nullopt, std::vector{TipTapNode("text", "Holiday")}),
                           TipTapNode("paragraph", std::nullopt, std::vector{TipTapNode("text", "Pack")})});
    Note typed = tripNote();
    typed.id = "note-2";
    typed.title = "My trip";
    const VaultSnapshot vault = received({tripNote(), typed}, {});

    VaultSnapshot written = VaultWrites::updateNote("note-1", std::nullopt, "ignored", body, vault, key(), kNow);
    // Builds on the result of the first write, so the check of unknown fields at the end covers
    // both rows after two writes in a row.
    written = roundTrip(VaultWrites::updateNote("note-2", std::nullopt, std::nullopt, body, written, key(), kNow));

    const Note followed = noteIn(written, "note-1");
    EXPECT_EQ(followed.plainText, "Holiday\nPack");
    EXPECT_EQ(followed.title, "Holiday");
    EXPECT_EQ(followed.body, body);
    EXPECT_EQ(followed.updatedAt, kNowMs);
    EXPECT_EQ(noteIn(written, "note-2").title, "My trip");
    expectUnknownsKept(written, "notes", {"note-1", "note-2"});
}

// Blank lines at the start of the text are skipped when a title is taken from it, so "\n  \nHello
// there" gives "Hello there". The text itself is what decides, as the given title holds only
// blanks.
TEST(NoteWrites, ABlankTitleTakesTheTextsAndNothingGivenStillStampsAndSealsAgain) {
    const VaultSnapshot vault = received({tripNote()}, {});

    const VaultSnapshot blank =
        roundTrip(VaultWrites::updateNote("note-1", " \n ", "\n  \nHello there", std::nullopt, vault, key(), kNow));
    EXPECT_EQ(noteIn(blank, "note-1").title, "Hello there");

    const VaultSnapshot nothing =
        VaultWrites::updateNote("note-1", std::nullopt, std::nullopt, std::nullopt, vault, key(), kNow);
    EXPECT_NE(nothing.notes[0].title, vault.notes[0].title);  // sealed again under a new nonce
    // Apart from the time, the opened thought must equal the old one, although its sealed bytes
    // differ.
    Note expected = noteIn(vault, "note-1");
    expected.updatedAt = kNowMs;
    EXPECT_EQ(noteIn(roundTrip(nothing), "note-1"), expected);
}

TEST(NoteWrites, DeletingAThoughtTakesItsAttachmentsAndTodosUnderOneTime) {
    VaultSnapshot vault =
        received({tripNote(), titleOnlyNote("note-2", "Other")},
                 {linkedTodo("todo-1", "note-1"), linkedTodo("todo-2", "note-2"), linkedTodo("todo-3", "note-1")},
                 {attachmentOf("note-1", "b.txt"), attachmentOf("note-2", "c.txt")});
    // An attachment kept only as received, and an earlier deletion of the thought.
    vault.rawAttachments.push_back(JSONValue::parse(R"({"id":"att-0-raw","noteId":"note-1","kind":"teleport"})"));
    vault.deletedNotes = std::vector<Tombstone>{Tombstone("note-1", kBefore)};
    // Copied out now, because the row is gone from the result and its id is needed to look for the
    // tombstone.
    const std::string typedAttachment = vault.attachments->front().id;

    const VaultSnapshot deleted = roundTrip(VaultWrites::deleteNote("note-1", true, vault, key(), kNow));

    EXPECT_EQ(tombstones(deleted.deletedNotes), (std::vector<std::pair<std::string, double>>{{"note-1", kBefore}}));
    std::vector<std::pair<std::string, double>> attachments = {{"att-0-raw", kBefore}, {typedAttachment, kBefore}};
    EXPECT_EQ(tombstones(deleted.deletedAttachments), attachments);
    EXPECT_EQ(tombstones(deleted.deletedTodos),
              (std::vector<std::pair<std::string, double>>{{"todo-1", kBefore}, {"todo-3", kBefore}}));
    // The first pair is spelled out to fix the element type; the braced ones after it follow.
    for (const auto& [list, id] : {std::pair{"notes", "note-1"},
                                   {"todos", "todo-1"},
                                   {"todos", "todo-3"},
                                   {"attachments", "att-0-raw"},
                                   {"attachments", typedAttachment.c_str()}}) {
        // A null row means the id no longer appears among the raw rows. A leftover there would
        // bring back on reading what the typed lists had dropped.
        EXPECT_TRUE(writtenRow(deleted, list, id).isNull()) << id;
    }
    expectUnknownsKept(deleted, "notes", {"note-2"});
    expectUnknownsKept(deleted, "todos", {"todo-2"});
    expectUnknownsKept(deleted, "attachments", {deleted.attachments->front().id});
}

// An edit made elsewhere after the earlier deletion kept the thought: that
// deletion's time would not cover it, so deleting it again takes now.
TEST(NoteWrites, AThoughtEditedAfterItsEarlierDeletionIsDeletedNow) {
    Note edited = tripNote();
    edited.updatedAt = kBefore + 1000;
    VaultSnapshot vault = received({edited}, {linkedTodo("todo-1", "note-1")});
    vault.deletedNotes = std::vector<Tombstone>{Tombstone("note-1", kBefore)};

    const VaultSnapshot deleted = roundTrip(VaultWrites::deleteNote("note-1", true, vault, key(), kNow));

    EXPECT_EQ(tombstones(deleted.deletedNotes), (std::vector<std::pair<std::string, double>>{{"note-1", kNowMs}}));
    EXPECT_EQ(tombstones(deleted.deletedTodos), (std::vector<std::pair<std::string, double>>{{"todo-1", kNowMs}}));
}

TEST(NoteWrites, DeletingAThoughtButKeepingItsTodosDetachesThemInPlace) {
    const VaultSnapshot vault = received(
        {tripNote()}, {linkedTodo("todo-1", "note-1"), linkedTodo("todo-2", "note-9"), linkedTodo("todo-3", "note-1")});

    const VaultSnapshot deleted = roundTrip(VaultWrites::deleteNote("note-1", false, vault, key(), kNow));

    ASSERT_EQ(deleted.todos.size(), 3U);
    for (const char* id : {"todo-1", "todo-3"}) {
        const Todo todo = todoIn(deleted, id);
        EXPECT_FALSE(todo.noteId.has_value()) << id;
        EXPECT_EQ(todo.updatedAt, kNowMs) << id;
    }
    EXPECT_EQ(todoIn(deleted, "todo-2").noteId, "note-9");
    EXPECT_EQ(deleted.todos[0].id, "todo-1");
    EXPECT_EQ(deleted.todos[2].id, "todo-3");
    EXPECT_EQ(tombstones(deleted.deletedNotes), (std::vector<std::pair<std::string, double>>{{"note-1", kNowMs}}));
    expectUnknownsKept(deleted, "todos", {"todo-1", "todo-2", "todo-3"});
}

// The refusal is an error, never a partly changed snapshot. A thought that does not exist gets a
// different error from one that is shared.
TEST(NoteWrites, DeletingAThoughtOfASharedBrainChangesNothing) {
    const VaultSnapshot vault = received({titleOnlyNote("note-team", "Plan", kSharedBrain)}, {});
    const VaultSnapshot before = vault;
    EXPECT_EQ(errorOf<VaultWriteError>([&] { (void)VaultWrites::deleteNote("note-team", true, vault, key(), kNow); }),
              VaultWriteError::sharedBrain());
    EXPECT_EQ(vault, before);
    EXPECT_EQ(errorOf<VaultWriteError>([&] { (void)VaultWrites::deleteNote("note-gone", true, vault, key(), kNow); }),
              VaultWriteError::missing());
}

TEST(NoteWrites, MakingATodoFromAThought) {
    Note dated = tripNote();
    dated.datedAt = localMs(2025, 6, 20, 12, 0, -4);
    Note untitled = titleOnlyNote("note-2", "");
    const VaultSnapshot vault = received({dated, untitled}, {});
    struct Case {
        const char* name;
        std::string noteId;
        std::optional<std::string> title;
        std::string expectedTitle;
        std::optional<double> expectedDue;
    };
    // The last case is allowed to end with an empty title, because none was given. A given title
    // of blanks is refused further down.
    const Case cases[] = {
        {"from the thought itself", "note-1", std::nullopt, "Trip", dated.datedAt},
        {"with a title of its own", "note-1", "  Book the train \n", "Book the train", std::nullopt},
        {"from a thought without a title", "note-2", std::nullopt, "", std::nullopt},
    };
    for (const Case& c : cases) {
        const VaultWrites::MadeTodo made = VaultWrites::makeTodo(c.noteId, c.title, vault, key(), kNow);
        const VaultSnapshot written = roundTrip(made.snapshot);
        const Todo todo = todoIn(written, made.todo.id);
        EXPECT_EQ(todo, made.todo) << c.name;
        EXPECT_TRUE(todo.id.starts_with("todo-")) << c.name;
        EXPECT_EQ(todo.title, c.expectedTitle) << c.name;
        EXPECT_EQ(todo.dueAt, c.expectedDue) << c.name;
        EXPECT_EQ(todo.noteId, c.noteId) << c.name;
        EXPECT_EQ(todo.tagIds, std::vector<std::string>{}) << c.name;
        EXPECT_EQ(todo.status, TodoStatus::open()) << c.name;
        EXPECT_EQ(todo.createdAt, kNowMs) << c.name;
        EXPECT_EQ(noteIn(written, c.noteId).updatedAt, kNowMs) << c.name;
        // The raw row holds an empty list for the tags; leaving the field out would read
        // differently.
        EXPECT_EQ(writtenRow(written, "todos", made.todo.id).find("tagIds")->arrayValue()->size(), 0U) << c.name;
        expectUnknownsKept(written, "notes", {"note-1", "note-2"});
        expectUnknownsKept(written, "todos", {});
    }
    // Blanks trim to nothing. This differs from passing no title, which falls back to the
    // thought's own.
    EXPECT_EQ(errorOf<VaultWriteError>([&] { (void)VaultWrites::makeTodo("note-1", " \t", vault, key(), kNow); }),
              VaultWriteError::emptyTitle());
    const VaultSnapshot shared = received({titleOnlyNote("note-team", "Plan", kSharedBrain)}, {});
    EXPECT_EQ(errorOf<VaultWriteError>([&] { (void)VaultWrites::makeTodo("note-team", "x", shared, key(), kNow); }),
              VaultWriteError::sharedBrain());
}

TEST(NoteWrites, AddingACapturesTodosAddsOnlyItsNewTags) {
    const VaultSnapshot vault = received({tripNote()}, {});
    VaultSnapshot withTag = vault;
    withTag.tags.push_back(Seal::tag(Tag{"tag-old", "old", std::nullopt, std::nullopt, std::nullopt}, key()));
    CapturedTodos captured;
    captured.todos = {linkedTodo("todo-a", "note-1", "A"), linkedTodo("todo-b", "note-1", "B")};
    captured.storedTodos = {Seal::todo(captured.todos[0], fixtures::keyOf(9))};  // not used
    captured.storedTags = {Seal::tag(Tag{"tag-old", "old", std::nullopt, std::nullopt, std::nullopt}, key()),
                           Seal::tag(Tag{"tag-new", "new", std::nullopt, std::nullopt, std::nullopt}, key())};

    const VaultSnapshot written = roundTrip(VaultWrites::addTodos(captured, withTag, key()));

    std::vector<std::string> tagIds;
    for (const StoredTag& tag : written.tags) tagIds.push_back(tag.id);
    EXPECT_EQ(tagIds, (std::vector<std::string>{"tag-old", "tag-new"}));
    EXPECT_EQ(todoIn(written, "todo-a"), captured.todos[0]);
    EXPECT_EQ(todoIn(written, "todo-b"), captured.todos[1]);
    EXPECT_EQ(noteIn(written, "note-1"), noteIn(vault, "note-1"));  // no time stamped
    expectUnknownsKept(written, "notes", {"note-1"});
    expectUnknownsKept(written, "todos", {});

    captured.todos.push_back(linkedTodo("todo-team", "note-9"));
    captured.todos.back().brainId = kSharedBrain;
    EXPECT_EQ(errorOf<VaultWriteError>([&] { (void)VaultWrites::addTodos(captured, withTag, key()); }),
              VaultWriteError::sharedBrain());
}

// Files are judged one by one: the empty one is reported and the other two are attached all the
// same. The result keeps the order in which they were given.
TEST(NoteWrites, AttachingFilesTakesWhatTheScreenAcceptsAndReportsTheRest) {
    const VaultSnapshot vault = received({tripNote()}, {});

    const VaultWrites::AddedFiles added = VaultWrites::addFiles(
        {file("notes.md", ""), file("empty.txt", "text/plain", 0), file("song.mp3", "audio/mpeg")}, "note-1", vault,
        key(), kNow);

    ASSERT_EQ(added.added.size(), 2U);
    // The expected messages come from the same rules that attaching applies, so a change of
    // wording there does not break this test.
    EXPECT_EQ(added.errors, AttachmentRules::ingest({file("empty.txt", "text/plain", 0)}, 0).errors);
    EXPECT_EQ(added.added[0].mimeType, "text/plain");  // from the extension, as the kind gives it
    EXPECT_EQ(added.added[1].kind, AttachmentKind::audio);
    const VaultSnapshot written = roundTrip(added.snapshot);
    // Guards the loop below, which indexes two rows and would read past the end of a shorter list.
    ASSERT_TRUE(written.attachments && written.attachments->size() == 2);
    for (std::size_t i = 0; i < 2; ++i) {
        const StoredAttachment& row = (*written.attachments)[i];
        EXPECT_EQ(row, added.added[i]);
        EXPECT_EQ(row.noteId, "note-1");
        EXPECT_EQ(row.createdAt, kNowMs);
        // The size counts the bytes of the file itself, three here, not the longer sealed content.
        EXPECT_EQ(row.size, 3);
    }
    // Opening gives back the name and bytes, but with the type worked out on attaching in place of
    // the empty one that came in.
    EXPECT_EQ(Seal::openAttachment(added.added[0], key()), file("notes.md", "text/plain"));
    EXPECT_EQ(noteIn(written, "note-1").updatedAt, kNowMs);
    expectUnknownsKept(written, "notes", {"note-1"});
    expectUnknownsKept(written, "attachments", {});
}

// When not a single file can be taken, the call fails instead of returning an unchanged vault. The
// error carries the first message of the rules, or a fixed text when no files were given and there
// is no message to pass on.
TEST(NoteWrites, AttachingToAFullThoughtOrNothingUsableIsRefused) {
    std::vector<StoredAttachment> full;
    // Filled exactly to the limit, so that one more file is already too many.
    for (int i = 0; i < AttachmentRules::maxPerNote; ++i) full.push_back(attachmentOf("note-1", "f.txt"));
    const VaultSnapshot crowded = received({tripNote()}, {}, full);
    const VaultSnapshot vault = received({tripNote()}, {});
    struct Case {
        const char* name;
        // A reference spares a copy of the snapshot in each case; both vaults are declared before
        // the table and outlive it.
        const VaultSnapshot& vault;
        std::vector<IncomingAttachment> files;
        std::string message;
    };
    const Case cases[] = {
        {"a full thought",
         crowded,
         {file("a.txt")},
         AttachmentRules::ingest({file("a.txt")}, AttachmentRules::maxPerNote).errors.front()},
        {"only an empty file",
         vault,
         {file("e.txt", "text/plain", 0)},
         AttachmentRules::ingest({file("e.txt", "text/plain", 0)}, 0).errors.front()},
        {"no files", vault, {}, "Nothing to attach."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            errorOf<VaultWriteError>([&] { (void)VaultWrites::addFiles(c.files, "note-1", c.vault, key(), kNow); }),
            VaultWriteError::noFiles(c.message))
            << c.name;
    }
    const VaultSnapshot shared = received({titleOnlyNote("note-team", "Plan", kSharedBrain)}, {});
    EXPECT_EQ(errorOf<VaultWriteError>(
                  [&] { (void)VaultWrites::addFiles({file("a.txt")}, "note-team", shared, key(), kNow); }),
              VaultWriteError::sharedBrain());
}

// Each write that takes a time checks it alike, deletion included, where the time would end up in
// the tombstones. Otherwise a number that JSON cannot hold would surface only when the vault is
// written.
TEST(NoteWrites, ATimeThatIsNotFiniteIsRefused) {
    const VaultSnapshot vault = received({tripNote()}, {});
    const double nan = std::nan("");
    // The writes are stored as functions and run in the loop below, so each is checked by itself.
    // They hold the vault and the time by reference and must not outlive this test.
    const std::vector<std::function<void()>> writes = {
        [&] { (void)VaultWrites::updateNote("note-1", "x", std::nullopt, std::nullopt, vault, key(), nan); },
        [&] { (void)VaultWrites::deleteNote("note-1", true, vault, key(), nan); },
        [&] { (void)VaultWrites::makeTodo("note-1", std::nullopt, vault, key(), nan); },
        [&] { (void)VaultWrites::addFiles({file("a.txt")}, "note-1", vault, key(), nan); },
    };
    for (const auto& write : writes) {
        EXPECT_EQ(errorOf<JSONEncodeError>(write)->kind(), JSONEncodeError::Kind::nonFiniteNumber);
    }
}

}  // namespace
}  // namespace vevu
