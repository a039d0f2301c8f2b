// The note actions' edits on their own: each looks its note up in the
// snapshot it is given, so a change another write left on the row survives,
// and it decides there whether anything is to be written.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Vevu/model/edits/NoteActionEdits.hpp"
#include "model/RichText.hpp"
#include "model/VaultWriteError.hpp"
#include "support/VaultWriteFixtures.hpp"

namespace vevu {
namespace {

namespace noteVault = fixtures::vault;

// The stored thought as another write left it: pinned and retitled since the
// catalog was read.
Note noteActionChangedNote() {
    // The title goes by the first line, "Plan the trip", so the edits below can change the second
    // line and leave the title alone.
    Note note = noteVault::textNote("note-1", "Plan the trip\nBook the train");
    note.pinned = true;
    return note;
}

VaultSnapshot noteActionVault() {
    Todo inOldBrain = noteVault::linkedTodo("todo-a", "note-1");
    Todo alreadyThere = noteVault::linkedTodo("todo-b", "note-1");
    alreadyThere.brainId = "brain-work";
    Todo other = noteVault::linkedTodo("todo-c", "note-2");
    VaultSnapshot snapshot =
        noteVault::received({noteActionChangedNote(), noteVault::titleOnlyNote("note-2", "Other"),
                             noteVault::titleOnlyNote("note-team", "Team plan", noteVault::kSharedBrain)},
                            {inOldBrain, alreadyThere, other});
    snapshot.brains.push_back(fixtures::brainNamed("brain-work", "Work"));
    return snapshot;
}

// updateNote answers an empty optional when there is nothing to write and a whole new snapshot
// otherwise. The snapshot passed in is const, so before and after can be compared.
TEST(NoteActionEditsTest, ASavedTextChangesOnlyTheTextAndTheSameTextWritesNothing) {
    const VaultSnapshot snapshot = noteActionVault();
    const Note before = noteVault::noteIn(snapshot, "note-1");

    // Title, text and body are all the stored ones. An answer here would mean a write that does
    // nothing but move updatedAt.
    EXPECT_FALSE(NoteActionEdits::updateNote(snapshot, noteVault::key(), noteVault::kNow, "note-1", before.title,
                                             before.plainText, before.body));

    const std::optional<VaultSnapshot> edited = NoteActionEdits::updateNote(
        snapshot, noteVault::key(), noteVault::kNow, "note-1", "Plan the trip", "Plan the trip\nBook the ferry",
        RichText::plainToDoc("Plan the trip\nBook the ferry"));
    ASSERT_TRUE(edited);
    const Note after = noteVault::noteIn(*edited, "note-1");
    EXPECT_EQ(after.plainText, "Plan the trip\nBook the ferry");
    // The edits take the time as an argument, so the stamp can be checked exactly.
    EXPECT_EQ(after.updatedAt, noteVault::kNowMs);
    EXPECT_EQ(after.pinned, std::optional(true));  // the pin another write stored stays
    // note-2 is checked along with note-1, so a row the edit had no reason to touch is covered
    // too.
    noteVault::expectUnknownsKept(noteVault::roundTrip(*edited), "notes", {"note-1", "note-2"});
}

TEST(NoteActionEditsTest, AMoveCarriesEveryLinkedTodoAndKeepsWhatTheRowHolds) {
    const VaultSnapshot snapshot = noteActionVault();
    // The note lies in this brain already, so there is nothing to write.
    EXPECT_FALSE(
        NoteActionEdits::moveNote(snapshot, noteVault::key(), noteVault::kNow, "note-1", noteVault::kPersonalBrain));

    const std::optional<VaultSnapshot> moved =
        NoteActionEdits::moveNote(snapshot, noteVault::key(), noteVault::kNow, "note-1", "brain-work");
    ASSERT_TRUE(moved);
    const Note note = noteVault::noteIn(*moved, "note-1");
    EXPECT_EQ(note.brainId, "brain-work");
    EXPECT_EQ(note.plainText, "Plan the trip\nBook the train");
    EXPECT_EQ(note.pinned, std::optional(true));
    EXPECT_EQ(note.updatedAt, noteVault::kNowMs);
    EXPECT_EQ(noteVault::todoIn(*moved, "todo-a").brainId, "brain-work");
    EXPECT_EQ(noteVault::todoIn(*moved, "todo-a").updatedAt, noteVault::kNowMs);
    EXPECT_EQ(noteVault::todoIn(*moved, "todo-b"),
              noteVault::todoIn(snapshot, "todo-b"));  // already there: stored unchanged
    EXPECT_EQ(noteVault::todoIn(*moved, "todo-c"), noteVault::todoIn(snapshot, "todo-c"));
    noteVault::expectUnknownsKept(noteVault::roundTrip(*moved), "todos", {"todo-a", "todo-b", "todo-c"});
}

// togglePin has three outcomes: a snapshot to write, SharedPinRefused, or neither when there is
// nothing to do.
TEST(NoteActionEditsTest, APinFlipsTheStoredFlagOrIsRefusedOrDoesNothing) {
    VaultSnapshot snapshot = noteActionVault();
    Note archived = noteVault::noteIn(snapshot, "note-2");
    archived.archivedAt = noteVault::kBefore;
    snapshot = VaultWrites::put(archived, snapshot, noteVault::key());

    struct Case {
        const char* note;
        std::optional<bool> pinnedAfter;  // none: nothing to write
        bool refused;
    };
    const Case cases[] = {
        {"note-1", false, false},           // the pin another write stored is what flips
        {"note-2", std::nullopt, false},    // archived
        {"note-team", std::nullopt, true},  // shared brain
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const NoteActionEdits::PinToggle toggled =
            NoteActionEdits::togglePin(snapshot, noteVault::key(), noteVault::kNow, c.note, snapshot.brains);
        // This check and the one on the snapshot pointer tell the outcomes apart: for note-2 both
        // are false, which is the case with nothing to write.
        EXPECT_EQ(std::holds_alternative<NoteActionEdits::SharedPinRefused>(toggled), c.refused);
        const VaultSnapshot* written = std::get_if<VaultSnapshot>(&toggled);
        ASSERT_EQ(written != nullptr, c.pinnedAfter.has_value());
        // Only note-1 gets this far, so its text can be written out in the check. Another case
        // with a flag to write would need its own text.
        if (written) {
            EXPECT_EQ(noteVault::noteIn(*written, c.note).pinned, c.pinnedAfter);
            EXPECT_EQ(noteVault::noteIn(*written, c.note).plainText, "Plan the trip\nBook the train");
        }
    }
}

// setArchived answers a plain snapshot, not an optional, so its caller writes every time. The note
// starts out pinned, which lets the test see the pin go.
TEST(NoteActionEditsTest, ArchivingStampsAndUnpinsAndTheWayBackClearsTheStamp) {
    const VaultSnapshot snapshot = noteActionVault();
    const VaultSnapshot archived =
        NoteActionEdits::setArchived(snapshot, noteVault::key(), noteVault::kNow, "note-1", true);
    EXPECT_EQ(noteVault::noteIn(archived, "note-1").archivedAt, std::optional(noteVault::kNowMs));
    // A missing flag and a stored false both count as unpinned.
    EXPECT_FALSE(noteVault::noteIn(archived, "note-1").pinned.value_or(false));
    EXPECT_EQ(noteVault::noteIn(archived, "note-1").plainText, "Plan the trip\nBook the train");

    // The way back starts from the archived snapshot, not the first one, and at a later time, so
    // each step leaves a stamp of its own.
    const VaultSnapshot back =
        NoteActionEdits::setArchived(archived, noteVault::key(), noteVault::kNow + 1000, "note-1", false);
    EXPECT_FALSE(noteVault::noteIn(back, "note-1").archivedAt);
    // Written even when the note is in that state already.
    EXPECT_EQ(
        noteVault::noteIn(NoteActionEdits::setArchived(back, noteVault::key(), noteVault::kNow + 2000, "note-1", false),
                          "note-1")
            .updatedAt,
        noteVault::kNowMs + 2000);
}

TEST(NoteActionEditsTest, EachEditOfANoteGoneMeanwhileFailsWithTheMissingError) {
    const VaultSnapshot snapshot = noteActionVault();
    // The edits differ in arguments and in what they answer. Wrapped as functions without a result
    // they fit one loop, and the answers are dropped because only the error counts.
    const std::vector<std::function<void()>> edits = {
        [&] {
            (void)NoteActionEdits::updateNote(snapshot, noteVault::key(), noteVault::kNow, "note-gone", "A", "A",
                                              RichText::plainToDoc("A"));
        },
        [&] {
            (void)NoteActionEdits::moveNote(snapshot, noteVault::key(), noteVault::kNow, "note-gone", "brain-work");
        },
        [&] {
            (void)NoteActionEdits::togglePin(snapshot, noteVault::key(), noteVault::kNow, "note-gone", snapshot.brains);
        },
        [&] { (void)NoteActionEdits::setArchived(snapshot, noteVault::key(), noteVault::kNow, "note-gone", true); },
    };
    for (const auto& edit : edits) {
        // Caught by hand because the kind has to be checked as well as the type. An error of
        // another type is not caught here and fails the test.
        try {
            edit();
            // Reached only if the edit returned. The failure does not end the loop, so the other
            // edits still run.
            ADD_FAILURE() << "no error";
        } catch (const VaultWriteError& error) {
            EXPECT_EQ(error.kind(), VaultWriteError::Kind::missing);
        }
    }
}

}  // namespace
}  // namespace vevu
